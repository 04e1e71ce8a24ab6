/*
 * Implements the preferences store. A BrontalPrefs object keeps the values of one named section in
 * a PrefsValues collection, which the constructor fills by reading the whole file and passing it
 * to PrefsFileFormat::ReadSection. Getters look a key up and fall back when it is missing or holds
 * another kind. Setters go through Store, which checks sizes and sets the changed flag.
 * writeToFile reads the file again, lets PrefsFileFormat::Compose rebuild it with this section
 * last, and swaps it in through ReplaceContents. The destructor writes once more while changed is
 * still set.
 */
#include "settings/BrontalPrefs.h"

#include <cstdio>
#include <limits>
#include <utility>

#include "rbframework/BinaryStream.h"
#include "rbframework/Dialogs.h"
#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "settings/PrefsFileFormat.h"

namespace {

// The result of ReadWholeFile; bytes means something only when ok is true.
struct ReadResult {
    bool ok = false;
    rb::Bytes bytes;
};

// The whole contents of `file`; not ok when it cannot be opened or read whole.
// Raises UnsupportedFormatException for a file longer than the format's offsets reach.
ReadResult ReadWholeFile(rb::FolderItem& file) {
    ReadResult result;
    rb::Ref<rb::BinaryStream> stream = file.OpenAsBinaryFile(false);
    if (!stream)
        return result;
    const rb::Int64 length = stream->Length();
    // The format keeps offsets as Int32, so a longer file cannot be a valid one, and it raises
    // rather than being treated as merely unreadable.
    if (length > std::numeric_limits<rb::Int32>::max())
        throw rb::UnsupportedFormatException(
            "Damaged preferences file: longer than its offsets can reach");
    result.bytes = stream->Read(length);
    // A short read counts as a failure: a length of 100 with 90 bytes returned leaves ok false,
    // and the callers then treat the file as unreadable.
    result.ok = !stream->ReadError() && static_cast<rb::Int64>(result.bytes.size()) == length;
    stream->Close();
    return result;
}

[[noreturn]] void WriteFailed(const rb::String& what, rb::Int32 code) {
    throw rb::RuntimeException("Can't write the preferences file: " + what, code);
}

} // namespace

// Reading here means the store holds the section's values, or none, before any getter runs; a
// damaged file throws out of the constructor.
BrontalPrefs::BrontalPrefs(rb::Ref<rb::FolderItem> file, rb::String version)
    : version(std::move(version)), file(std::move(file)) {
    readFromFile();
}

BrontalPrefs::BrontalPrefs(rb::Ref<rb::FolderItem> file, rb::String version, rb::String oldVersion)
    : BrontalPrefs(std::move(file), std::move(version)) {
    if (!isEmpty())
        return;
    // readFromFile reads the section named by the version member, so the old name is swapped in
    // for one read and the own name is put back on every path, also when reading throws; later
    // writes then go to the own section.
    rb::String own = std::exchange(this->version, std::move(oldVersion));
    try {
        readFromFile();
    } catch (...) {
        this->version = std::move(own);
        throw;
    }
    this->version = std::move(own);
    // Only when the old section held values: they now sit under the own name in memory, and the
    // write adds a new own section while Compose copies the old section's bytes unchanged.
    if (!isEmpty()) {
        Imported = true;
        changed = true;
        try {
            writeToFile();
        } catch (...) {
            // The failure goes to the caller; the destructor must not try again.
            changed = false;
            throw;
        }
    }
}

// A destructor must not throw, so a write failure is caught and shown, and a failure of the dialog
// itself is swallowed.
BrontalPrefs::~BrontalPrefs() {
    if (!changed)
        return;
    try {
        writeToFile();
    } catch (...) {
        try {
            rb::MsgBox("Can't write to preferences file.");
        } catch (...) {
        }
    }
}

void BrontalPrefs::readFromFile() {
    // Cleared first, so every early return and an unreadable file leave the store empty rather
    // than holding earlier values.
    read.Clear();
    if (!file || !file->Exists() || file->Directory())
        return;
    ReadResult contents = ReadWholeFile(*file);
    if (!contents.ok)
        return;
    // ReadSection may raise UnsupportedFormatException for a damaged index or an unknown type
    // code, which leaves here with the store already empty; a Damaged section comes back with no
    // values.
    read = PrefsFileFormat::ReadSection(contents.bytes, version).values;
}

void BrontalPrefs::writeToFile() {
    if (!file)
        throw rb::NilObjectException("The preferences store has no file.");
    rb::Bytes existing;
    // The file is read again here rather than reusing what the constructor read, so sections
    // another store wrote since then are kept by Compose.
    const bool exists = file->Exists();
    if (exists) {
        if (file->Locked())
            file->SetLocked(false);
        ReadResult contents = ReadWholeFile(*file);
        if (!contents.ok)
            WriteFailed("the file cannot be read", file->LastErrorCode());
        existing = std::move(contents.bytes);
    }
    // With no file yet, Compose gets nullptr and writes only this section and its index entry.
    const rb::Bytes bytes = PrefsFileFormat::Compose(exists ? &existing : nullptr, version, read);

    // The old file is replaced in one step (FolderItem's ReplaceContents): a reader
    // sees the old file or the new one, never a mixture.
    if (!file->ReplaceContents(bytes))
        WriteFailed("the new file cannot be put in place", file->LastErrorCode());
    // Cleared only after the replacement succeeded; any throw above leaves changed set, so the
    // destructor tries again.
    changed = false;
}

rb::Int32 BrontalPrefs::getIntValue(std::string_view key) const {
    const PrefsValue* v = read.Find(key);
    // A missing key and a value of another kind both give 0; nothing is converted, so a stored
    // double 2.5 also gives 0.
    return v && v->kind() == PrefsValue::Kind::Int32 ? v->intValue() : 0;
}

rb::String BrontalPrefs::getStrValue(std::string_view key) const {
    const PrefsValue* v = read.Find(key);
    // The stored bytes are turned back into text: the mark followed by valid UTF-8 reads as UTF-8,
    // anything else as Mac Roman.
    return v && v->kind() == PrefsValue::Kind::String
               ? PrefsFileFormat::TextOfStored(v->storedString())
               : rb::String();
}

rb::Bytes BrontalPrefs::getBytesValue(std::string_view key) const {
    const PrefsValue* v = read.Find(key);
    return v && v->kind() == PrefsValue::Kind::String ? v->storedString() : rb::Bytes();
}

bool BrontalPrefs::getBoolValue(std::string_view key) const {
    const PrefsValue* v = read.Find(key);
    return v && v->kind() == PrefsValue::Kind::Boolean && v->boolValue();
}

double BrontalPrefs::getDblValue(std::string_view key) const {
    const PrefsValue* v = read.Find(key);
    if (!v)
        return 0.0;
    // Only widening: an Int32 7 gives 7.0 and a date its total seconds; strings, booleans and
    // arrays give 0.0.
    switch (v->kind()) {
    case PrefsValue::Kind::Double:
    case PrefsValue::Kind::Date:
        return v->doubleValue();
    case PrefsValue::Kind::Int32:
        return v->intValue();
    default:
        return 0.0;
    }
}

rb::Date BrontalPrefs::getDateValue(std::string_view key) const {
    const PrefsValue* v = read.Find(key);
    // A Date value is rebuilt from the total seconds that setValue stored; any other case gives a
    // default-constructed rb::Date.
    return v && v->kind() == PrefsValue::Kind::Date ? rb::Date::FromTotalSeconds(v->doubleValue())
                                                    : rb::Date();
}

rb::Ref<PrefsIntArray> BrontalPrefs::getIntArrValue(std::string_view key) const {
    const PrefsValue* v = read.Find(key);
    // The caller gets a clone, so changing the returned array does not change the stored value
    // until it is set again.
    return v && v->kind() == PrefsValue::Kind::IntArray ? v->intArray()->clone()
                                                        : rb::New<PrefsIntArray>();
}

PrefsValue BrontalPrefs::getVariantValue(std::string_view key) const {
    const PrefsValue* v = read.Find(key);
    // A missing key gives an empty string value, so the caller always gets a value of some kind.
    if (!v)
        return PrefsValue::StoredString({});
    // The array is cloned for the same reason as in getIntArrValue; the other kinds hold no array.
    if (v->kind() == PrefsValue::Kind::IntArray)
        return PrefsValue::IntArray(v->intArray()->clone());
    return *v;
}

bool BrontalPrefs::FitsKey(std::string_view key) {
    // The limit applies to the stored form, not the text: 126 Cyrillic letters (two UTF-8 bytes
    // each) store as 3 + 252 = 255 bytes and fit, while 127 store as 257 and do not.
    return PrefsFileFormat::StoredText(key).size() <= PrefsFileFormat::kMaxShortString;
}

bool BrontalPrefs::FitsString(std::string_view text) {
    return PrefsFileFormat::StoredText(text).size() <= PrefsFileFormat::kMaxStringBytes;
}

void BrontalPrefs::Store(std::string_view key, PrefsValue value) {
    // Both limits are checked before read is touched, so a refused value leaves the values and the
    // changed flag as they were.
    if (!FitsKey(key))
        throw rb::OutOfBoundsException("A preferences key is longer than 255 bytes.");
    // String values are measured in their stored form, which is what the file's Int16 count will
    // hold.
    if (value.kind() == PrefsValue::Kind::String &&
        value.storedString().size() > PrefsFileFormat::kMaxStringBytes)
        throw rb::OutOfBoundsException("A preferences string is longer than 32767 bytes.");
    read.Set(key, std::move(value));
    changed = true;
}

void BrontalPrefs::setValue(std::string_view key, rb::Int32 value) {
    Store(key, PrefsValue::Int(value));
}
void BrontalPrefs::setValue(std::string_view key, double value) {
    Store(key, PrefsValue::Double(value));
}
void BrontalPrefs::setValue(std::string_view key, bool value) {
    Store(key, PrefsValue::Boolean(value));
}

void BrontalPrefs::setValue(std::string_view key, const rb::Date& value) {
    Store(key, PrefsValue::DateSeconds(value.TotalSeconds()));
}

void BrontalPrefs::setValue(std::string_view key, const rb::String& text) {
    // The text is converted to its stored form once, here, so the kept value is exactly the bytes
    // the file will hold.
    Store(key, PrefsValue::StoredString(PrefsFileFormat::StoredText(text)));
}

void BrontalPrefs::setValue(std::string_view key, const char* text) {
    if (!text)
        throw rb::NilObjectException("setValue was given no text.");
    setValue(key, rb::String(text));
}

void BrontalPrefs::setValue(std::string_view key, const rb::Bytes& raw) {
    // Raw bytes skip the conversion; getStrValue reads them as UTF-8 only when they start with the
    // mark and the rest is valid UTF-8, otherwise as Mac Roman.
    Store(key, PrefsValue::StoredString(raw));
}

void BrontalPrefs::setValue(std::string_view key, const rb::Ref<PrefsIntArray>& array) {
    if (!array)
        throw rb::NilObjectException("setValue was given no array.");
    // Cloned so that later changes to the caller's array do not reach the store.
    Store(key, PrefsValue::IntArray(array->clone()));
}

void BrontalPrefs::setValue(std::string_view key, const PrefsValue& value) {
    // A variant holding an array gets a clone for the same reason; other kinds go in as they are,
    // with a String taken as an already stored form.
    if (value.kind() == PrefsValue::Kind::IntArray)
        Store(key, PrefsValue::IntArray(value.intArray()->clone()));
    else
        Store(key, value);
}

void BrontalPrefs::removeValue(std::string_view key) {
    // changed is set only when something was removed, so removing a missing key does not make the
    // destructor write.
    if (read.Remove(key))
        changed = true;
}

void BrontalPrefs::removeAllValues() {
    read.Clear();
    // Marked changed even when already empty; the next write then gives an empty own section,
    // which Compose leaves out of the index when other sections remain.
    changed = true;
}
