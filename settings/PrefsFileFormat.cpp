/*
 * Encodes and decodes the preferences file on byte buffers held in memory. Text goes through
 * StoredText and TextOfStored, and every key, name and string also passes through Scramble on the
 * way in and out. ReadIndex checks the trailing index and turns it into start/end ranges.
 * ReadSection finds the named range and reads records from a big-endian stream over just those
 * bytes, turning an overrun into an empty Damaged section. Compose copies the other sections'
 * bytes, appends fresh records for the own section and rebuilds the index after them.
 */
#include "settings/PrefsFileFormat.h"

#include <limits>

#include "rbframework/BinaryStream.h"
#include "rbframework/Exceptions.h"
#include "rbframework/RunLoop.h"
#include "rbframework/Text.h"
#include "rbframework/TextEncoding.h"

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool StartsWithMark(const rb::Bytes& bytes) { return bytes.raw().starts_with(kUtf8Mark); }

[[noreturn]] void Refuse(const char* what) {
    throw rb::UnsupportedFormatException(rb::String("Damaged preferences file: ") + what);
}

// A record that runs past the end of its section.
struct SectionOverrun {};

rb::Int64 Available(const rb::BinaryStream& stream) { return stream.Length() - stream.Position(); }

void Need(const rb::BinaryStream& stream, rb::Int64 count) {
    // Checked before every read so the stream is never asked for bytes it lacks; a negative count,
    // as a negative Int16 length gives, counts as an overrun too.
    if (count < 0 || Available(stream) < count)
        throw SectionOverrun{};
}

// Big-endian Int32 at `offset` (the caller has checked that 4 bytes are there).
rb::Int32 Int32At(const rb::Bytes& bytes, std::size_t offset) {
    // Assembles the bytes most significant first: 00 00 01 02 gives 258, and the final cast turns
    // FF FF FF FF into -1.
    rb::UInt32 v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v = (v << 8) | bytes[offset + i];
    return static_cast<rb::Int32>(v);
}

void WriteShortString(rb::BinaryStream& out, const rb::Bytes& stored) {
    // The length must fit the single length byte; section names are checked only here, keys also
    // by FitsKey.
    if (stored.size() > PrefsFileFormat::kMaxShortString)
        throw rb::OutOfBoundsException("A preferences name or key is longer than 255 bytes.");
    out.WriteUInt8(static_cast<rb::UInt8>(stored.size()));
    out.Write(PrefsFileFormat::Scramble(stored));
}

void WriteRecord(rb::BinaryStream& out, const PrefsValues::Entry& entry) {
    const PrefsValue& value = entry.value;
    WriteShortString(out, entry.storedKey);
    // The type code byte is the Kind's number, so Kind and ReadRecord's switch must use the same
    // numbers.
    out.WriteUInt8(static_cast<rb::UInt8>(value.kind()));
    switch (value.kind()) {
    case PrefsValue::Kind::Int32:
        out.WriteInt32(value.intValue());
        break;
    case PrefsValue::Kind::Double:
    case PrefsValue::Kind::Date:
        out.WriteDouble(value.doubleValue());
        break;
    case PrefsValue::Kind::String: {
        const rb::Bytes& stored = value.storedString();
        // Checked again because a value can reach Compose without going through
        // BrontalPrefs::Store.
        if (stored.size() > PrefsFileFormat::kMaxStringBytes)
            throw rb::OutOfBoundsException("A preferences string is longer than 32767 bytes.");
        // 32767 is the largest count a signed Int16 holds, so this cast never turns a length
        // negative.
        out.WriteInt16(static_cast<rb::Int16>(stored.size()));
        out.Write(PrefsFileFormat::Scramble(stored));
        break;
    }
    case PrefsValue::Kind::Boolean:
        out.WriteUInt8(value.boolValue() ? 1 : 0);
        break;
    case PrefsValue::Kind::IntArray:
        value.intArray()->write(out);
        break;
    }
}

// One record from `in`, stored into `values`.
void ReadRecord(rb::BinaryStream& in, PrefsValues& values) {
    Need(in, 1);
    const rb::Int64 keyLength = in.ReadUInt8();
    // Covers the key bytes and the type code byte together.
    Need(in, keyLength + 1);
    // The key bytes are unscrambled once and kept as storedKey, so writing the section back
    // reproduces them exactly.
    rb::Bytes storedKey = PrefsFileFormat::Scramble(in.Read(keyLength));
    const rb::String key = PrefsFileFormat::TextOfStored(storedKey);
    // The lambda moves storedKey; each path through the switch calls it at most once.
    const auto set = [&](PrefsValue value) {
        values.Set(key, std::move(storedKey), std::move(value));
    };
    const rb::UInt8 type = in.ReadUInt8();
    switch (static_cast<PrefsValue::Kind>(type)) {
    case PrefsValue::Kind::Int32:
        Need(in, 4);
        set(PrefsValue::Int(in.ReadInt32()));
        return;
    case PrefsValue::Kind::Double:
        Need(in, 8);
        set(PrefsValue::Double(in.ReadDouble()));
        return;
    case PrefsValue::Kind::Date:
        Need(in, 8);
        set(PrefsValue::DateSeconds(in.ReadDouble()));
        return;
    case PrefsValue::Kind::String: {
        Need(in, 2);
        // A negative Int16 gives a negative length, which Need refuses as an overrun.
        const rb::Int64 length = in.ReadInt16();
        Need(in, length);
        set(PrefsValue::StoredString(PrefsFileFormat::Scramble(in.Read(length))));
        return;
    }
    case PrefsValue::Kind::Boolean:
        Need(in, 1);
        set(PrefsValue::Boolean(in.ReadUInt8() != 0));
        return;
    case PrefsValue::Kind::IntArray: {
        auto array = rb::New<PrefsIntArray>();
        try {
            array->read(in);
        } catch (const rb::OutOfBoundsException&) {
            throw SectionOverrun{};
        }
        set(PrefsValue::IntArray(std::move(array)));
        return;
    }
    }
    // Reached only for a type code no case handles; unlike an overrun, this raises.
    Refuse("a record has an unknown type code");
}

} // namespace

rb::Bytes PrefsFileFormat::StoredText(std::string_view text) {
    if (rb::CanEncode(text, rb::Encodings::MacRoman())) {
        rb::Bytes macRoman = rb::ConvertEncoding(text, rb::Encodings::MacRoman());
        // Text whose Mac Roman form starts with the mark falls through to the UTF-8 form, so
        // reading it back cannot mistake it for UTF-8.
        if (!StartsWithMark(macRoman))
            return macRoman;
    }
    return rb::Bytes(rb::String(kUtf8Mark) + rb::String(text));
}

rb::String PrefsFileFormat::TextOfStored(const rb::Bytes& stored) {
    if (StartsWithMark(stored)) {
        std::string_view utf8 = std::string_view(stored.raw()).substr(kUtf8Mark.size());
        // When the bytes after the mark are not valid UTF-8, the whole stored form, mark included,
        // is read as Mac Roman.
        if (rb::IsValidUTF8(utf8))
            return rb::String(utf8);
    }
    return rb::DefineEncoding(stored, rb::Encodings::MacRoman());
}

rb::Bytes PrefsFileFormat::Scramble(rb::Bytes bytes) {
    for (char& c : bytes.raw()) {
        const auto b = static_cast<rb::UInt8>(c);
        // Swaps the 4-bit halves: 0x4A becomes 0xA4, and doing it again gives 0x4A back.
        c = static_cast<char>(static_cast<rb::UInt8>((b << 4) | (b >> 4)));
    }
    return bytes;
}

std::vector<PrefsFileFormat::IndexEntry> PrefsFileFormat::ReadIndex(const rb::Bytes& file) {
    const std::size_t length = file.size();
    if (length < 8)
        Refuse("the file is too short to hold an index");
    if (length > static_cast<std::size_t>(std::numeric_limits<rb::Int32>::max()))
        Refuse("the file is longer than its offsets can reach");
    const rb::Int64 indexOffset = Int32At(file, length - 4);
    // The last entry needs at least its length byte and its 4-byte offset, so the index can start
    // no later than length - 5.
    if (indexOffset > static_cast<rb::Int64>(length) - 5 || indexOffset < 3)
        Refuse("the index offset lies outside the file");

    std::vector<IndexEntry> entries;
    std::size_t pos = static_cast<std::size_t>(indexOffset);
    rb::Int32 previousEnd = 0;
    // Entries run back to back up to the end of the file, and each section starts where the
    // previous one ended, the first at 0. Example: length 50 with 40 in the last 4 bytes; the
    // entry at 40 has a 5-byte name, so 1 + 5 + 4 = 10 bytes fill the index exactly, and its end
    // offset 40 gives the range 0..40.
    while (pos < length) {
        const std::size_t nameLength = file[pos];
        // pos is below length here, so the subtraction cannot wrap, and a damaged length byte
        // cannot reach past the file.
        if (length - pos < 1 + nameLength + 4)
            Refuse("an index entry runs past the end of the file");
        IndexEntry entry;
        entry.name = Scramble(rb::Bytes(file.data() + pos + 1, nameLength));
        entry.start = previousEnd;
        entry.end = Int32At(file, pos + 1 + nameLength);
        if (entry.end < previousEnd || entry.end > indexOffset)
            Refuse("an index entry's end offset goes backwards or past the index");
        previousEnd = entry.end;
        pos += 1 + nameLength + 4;
        entries.push_back(std::move(entry));
        rb::YieldToRunLoop();
    }
    return entries;
}

PrefsFileFormat::Section PrefsFileFormat::ReadSection(const rb::Bytes& file,
                                                      std::string_view version) {
    Section section;
    const std::vector<IndexEntry> entries = ReadIndex(file);
    const IndexEntry* own = nullptr;
    for (const IndexEntry& entry : entries) {
        // The first entry whose name matches without regard to case is used; later entries of that
        // name are ignored when reading.
        if (rb::TextEquals(TextOfStored(entry.name), version)) {
            own = &entry;
            break;
        }
    }
    if (!own)
        return section;

    // The stream spans only the section's bytes, so Need treats the section's end as the end of
    // data, and a record cannot read into the next section.
    rb::BinaryStream in(
        rb::Bytes(file.data() + own->start, static_cast<std::size_t>(own->end - own->start)));
    in.SetLittleEndian(false);
    try {
        // The first record is read before the first test, as the store always has.
        do {
            // An empty section (start equals end) fails the first Need and so comes back Damaged,
            // with no values either way.
            ReadRecord(in, section.values);
            rb::YieldToRunLoop();
        } while (in.Position() < in.Length());
        section.status = SectionStatus::Read;
    } catch (const SectionOverrun&) {
        // Values read before the overrun are dropped, so a damaged section never yields a partial
        // set.
        section.values.Clear();
        section.status = SectionStatus::Damaged;
    }
    return section;
}

rb::Bytes PrefsFileFormat::Compose(const rb::Bytes* existing, std::string_view version,
                                   const PrefsValues& values) {
    struct Other {
        rb::Bytes name;
        rb::Int64 end;
    };
    std::vector<Other> others;
    rb::BinaryStream out;
    out.SetLittleEndian(false);

    if (existing) {
        // ReadIndex raises for a damaged existing file before anything is composed.
        for (const IndexEntry& entry : ReadIndex(*existing)) {
            // Every section of the own name is replaced by the section written now.
            if (rb::TextEquals(TextOfStored(entry.name), version))
                continue;
            out.Write(rb::Bytes(existing->data() + entry.start,
                                static_cast<std::size_t>(entry.end - entry.start)));
            // The end offset recorded is where the copy ends in the new file, which differs from
            // the old offset when an earlier own section was dropped.
            others.push_back({entry.name, out.Position()});
        }
    }
    for (const PrefsValues::Entry& entry : values.Entries()) {
        WriteRecord(out, entry);
        rb::YieldToRunLoop();
    }

    const rb::Int64 indexOffset = out.Position();
    if (indexOffset > std::numeric_limits<rb::Int32>::max())
        throw rb::OutOfBoundsException(
            "The preferences file would be longer than its offsets can reach.");
    rb::Int64 previousEnd = 0;
    for (const Other& other : others) {
        // An entry whose end equals the previous end belongs to an empty section and is left out.
        // Example: sections A 0..10, B 10..25 and own 25..40; A and B are copied to 0..25, n bytes
        // of new records follow, and the index lists A 10, B 25 and the own name at 25 + n.
        if (other.end != previousEnd) {
            WriteShortString(out, other.name);
            out.WriteInt32(static_cast<rb::Int32>(other.end));
        }
        previousEnd = other.end;
    }
    // When the own section is empty and other sections were written, the last of them already ends
    // at the index offset, so the file's final 4 bytes still point at the index and the own entry
    // is left out.
    if (others.empty() || indexOffset != others.back().end) {
        WriteShortString(out, StoredText(version));
        out.WriteInt32(static_cast<rb::Int32>(indexOffset));
    }
    return out.Data();
}
