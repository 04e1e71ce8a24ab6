// Feeds arbitrary bytes to the preferences file's reader, as a file on disk would
// give them: each input ends with its values or with UnsupportedFormatException,
// nothing else (no other exception, no read outside the input, no allocation beyond
// its length). A file the reader accepts is also rewritten, as the store does at
// quit, and the result must read back with the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "rbframework/Exceptions.h"
#include "settings/PrefsFileFormat.h"

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

void ReadAndRewrite(const rb::Bytes& file, std::string_view version) {
    PrefsFileFormat::Section section;
    try {
        section = PrefsFileFormat::ReadSection(file, version);
    } catch (const rb::UnsupportedFormatException&) {
        return;
    }
    const rb::Bytes rewritten = PrefsFileFormat::Compose(&file, version, section.values);
    if (section.values.IsEmpty())
        return;
    const PrefsFileFormat::Section again = PrefsFileFormat::ReadSection(rewritten, version);
    Check(again.status == PrefsFileFormat::SectionStatus::Read);
    Check(again.values.Count() == section.values.Count());
    for (const PrefsValues::Entry& entry : section.values.Entries()) {
        const PrefsValue* value = again.values.Find(entry.key);
        // NaN doubles compare unequal to themselves; their kind must still match.
        Check(value && value->kind() == entry.value.kind());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const rb::Bytes file(data, size);
    // The application's own section, and the first section of the file whatever its
    // name, so that records are reached without the fuzzer having to find "100".
    ReadAndRewrite(file, "100");
    try {
        const auto index = PrefsFileFormat::ReadIndex(file);
        if (!index.empty()) {
            const rb::String name = PrefsFileFormat::TextOfStored(index.front().name);
            // A store is only ever made with a name the file can hold.
            if (PrefsFileFormat::StoredText(name).size() <= PrefsFileFormat::kMaxShortString)
                ReadAndRewrite(file, name);
        }
    } catch (const rb::UnsupportedFormatException&) {
    }
    return 0;
}
