#pragma once
// The values of one section of the preferences file: a typed value (PrefsValue) and the
// section's keyed collection of them (PrefsValues).
#include <vector>

#include "rbframework/Dictionary.h"
#include "rbframework/Types.h"
#include "settings/PrefsIntArray.h"

// One stored value. The kind numbers are the type codes of the file's records.
class PrefsValue {
public:
    enum class Kind : rb::UInt8 {
        Int32 = 2,
        Double = 5,
        Date = 7, // held as the date's total seconds
        String = 8,
        Boolean = 11,
        IntArray = 20,
    };

    static PrefsValue Int(rb::Int32 value);
    static PrefsValue Double(double value);
    static PrefsValue DateSeconds(double totalSeconds);
    // `stored` is the text as the file holds it (before scrambling): see
    // PrefsFileFormat::StoredText.
    static PrefsValue StoredString(rb::Bytes stored);
    static PrefsValue Boolean(bool value);
    // Keeps `array` itself; callers hand over a copy of their own.
    static PrefsValue IntArray(rb::Ref<PrefsIntArray> array);

    Kind kind() const { return kind_; }
    rb::Int32 intValue() const { return int_; }
    // The double, or a date's total seconds.
    double doubleValue() const { return double_; }
    const rb::Bytes& storedString() const { return bytes_; }
    bool boolValue() const { return int_ != 0; }
    const rb::Ref<PrefsIntArray>& intArray() const { return array_; }

    bool operator==(const PrefsValue& other) const;

private:
    Kind kind_ = Kind::Int32;
    rb::Int32 int_ = 0;
    double double_ = 0;
    rb::Bytes bytes_;
    rb::Ref<PrefsIntArray> array_;
};

// The values of a section by key, kept in the framework's dictionary: keys are compared
// without regard to case and the order is the order in which keys were first set (a
// replaced value keeps its place and its first key's spelling), which is the order in
// which the section's records are written.
class PrefsValues {
public:
    struct Entry {
        rb::String key;
        // The key as the file holds it (PrefsFileFormat::StoredText, before
        // scrambling): a key read from a file is written back with its own bytes.
        rb::Bytes storedKey;
        PrefsValue value;
    };

    void Set(std::string_view key, PrefsValue value);
    // Set with the key's stored form as a file held it.
    void Set(std::string_view key, rb::Bytes storedKey, PrefsValue value);
    const PrefsValue* Find(std::string_view key) const;
    // False when the key was not there.
    bool Remove(std::string_view key);
    void Clear();
    bool IsEmpty() const { return entries_.Count() == 0; }
    std::size_t Count() const { return static_cast<std::size_t>(entries_.Count()); }
    // A copy of the entries, in order (hold it while using its elements).
    std::vector<Entry> Entries() const;

private:
    Entry* FindEntry(std::string_view key) const;

    // Key -> Ref<Entry>.
    rb::Dictionary entries_;
};
