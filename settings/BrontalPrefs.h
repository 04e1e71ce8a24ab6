#pragma once
// The preferences file store: typed values of one named section of a file that holds
// several sections (the layout is PrefsFileFormat's). A store reads its section when
// it is made, answers typed questions with fixed fall-backs, and on writing puts its
// own section at the end of the file while every other section keeps its bytes.
//
// Writing never changes the file in place: the whole new file goes through
// FolderItem::ReplaceContents (a hidden temporary file in the same folder, flushed to
// the disk and renamed over the file), so a failure or a crash part-way leaves the old
// file whole.
//
// Texts are stored in Mac Roman, with the rule of PrefsFileFormat for texts that Mac
// Roman cannot hold; raw bytes (setValue with rb::Bytes) are stored byte for byte.
#include "rbframework/Date.h"
#include "rbframework/Types.h"
#include "settings/PrefsIntArray.h"
#include "settings/PrefsValue.h"

namespace rb {
class FolderItem;
}

class BrontalPrefs {
public:
    // Reads the section `version` of `file`. A damaged file (a damaged index, a
    // record of an unknown type) raises UnsupportedFormatException; every other
    // failure (no file, one that cannot be read, a record cut short) leaves the
    // store empty and the file as it is.
    BrontalPrefs(rb::Ref<rb::FolderItem> file, rb::String version);
    // Also takes the values over from the section `oldVersion` when `version` has
    // none, and then writes the file at once (the old section stays in it).
    BrontalPrefs(rb::Ref<rb::FolderItem> file, rb::String version, rb::String oldVersion);
    // Writes the file when values changed since the last write; never throws (a
    // failure is reported through the dialog service).
    ~BrontalPrefs();
    BrontalPrefs(const BrontalPrefs&) = delete;
    BrontalPrefs& operator=(const BrontalPrefs&) = delete;

    // Writes the own section and the index; failures raise (rb::RuntimeException with
    // the FolderItem error code, UnsupportedFormatException when the file on disk has
    // been damaged since) and leave the values marked as changed.
    void writeToFile();

    // Getters never fail: a missing key, or a value of another kind, gives the
    // fall-back (0, "", false, 0.0, the current date, a new empty array). Numbers
    // widen: getDblValue gives an integer as a double and a date as its total seconds.
    rb::Int32 getIntValue(std::string_view key) const;
    rb::String getStrValue(std::string_view key) const;
    // The bytes of a string value as the file holds them (unscrambled): raw bytes set
    // with rb::Bytes come back unchanged; "" when missing.
    rb::Bytes getBytesValue(std::string_view key) const;
    bool getBoolValue(std::string_view key) const;
    double getDblValue(std::string_view key) const;
    rb::Date getDateValue(std::string_view key) const;
    // A copy of the stored array.
    rb::Ref<PrefsIntArray> getIntArrValue(std::string_view key) const;
    // The stored value of whatever kind; an empty string value when missing.
    PrefsValue getVariantValue(std::string_view key) const;

    // Store a value under `key` (replacing any value, keys compared without regard
    // to case). A key whose stored form is longer than 255 bytes, or a string longer
    // than 32767 bytes, raises OutOfBoundsException and changes nothing; see
    // FitsKey / FitsString.
    void setValue(std::string_view key, rb::Int32 value);
    void setValue(std::string_view key, double value);
    void setValue(std::string_view key, bool value);
    void setValue(std::string_view key, const rb::Date& value);
    void setValue(std::string_view key, const rb::String& text);
    void setValue(std::string_view key, const char* text);
    void setValue(std::string_view key, const rb::Bytes& raw);
    // Stores a copy; nullptr raises NilObjectException.
    void setValue(std::string_view key, const rb::Ref<PrefsIntArray>& array);
    void setValue(std::string_view key, const PrefsValue& value);

    void removeValue(std::string_view key);
    void removeAllValues();
    bool isEmpty() const { return read.IsEmpty(); }
    rb::Ref<rb::FolderItem> getFolderItem() const { return file; }

    static bool FitsKey(std::string_view key);
    static bool FitsString(std::string_view text);

    // The values differ from what the file holds.
    bool Changed() const { return changed; }
    // Forgets that the values changed, so that releasing the store writes nothing
    // (for a caller that has reported a failed write itself).
    void discardChanges() { changed = false; }
    // Set by the migrating constructor when it took the old section's values.
    bool Imported = false;

private:
    void readFromFile();
    void Store(std::string_view key, PrefsValue value);

    rb::String version;
    rb::Ref<rb::FolderItem> file;
    PrefsValues read;
    bool changed = false;
};
