/*
 * Builds tagged PrefsValue objects, one factory per kind, and keeps a section's values in a
 * case-insensitive dictionary keyed by text. Each entry holds the text key, the key's stored bytes
 * and the value. Set replaces the value of an existing key in place, keeping its position and
 * spelling. Entries copies the entries out in the dictionary's order for writing.
 */
#include "settings/PrefsValue.h"

#include "rbframework/Text.h"
#include "settings/PrefsFileFormat.h"

PrefsValue PrefsValue::Int(rb::Int32 value) {
    PrefsValue v;
    v.kind_ = Kind::Int32;
    v.int_ = value;
    return v;
}

PrefsValue PrefsValue::Double(double value) {
    PrefsValue v;
    v.kind_ = Kind::Double;
    v.double_ = value;
    return v;
}

PrefsValue PrefsValue::DateSeconds(double totalSeconds) {
    PrefsValue v;
    v.kind_ = Kind::Date;
    v.double_ = totalSeconds;
    return v;
}

PrefsValue PrefsValue::StoredString(rb::Bytes stored) {
    PrefsValue v;
    v.kind_ = Kind::String;
    v.bytes_ = std::move(stored);
    return v;
}

PrefsValue PrefsValue::Boolean(bool value) {
    PrefsValue v;
    v.kind_ = Kind::Boolean;
    // Booleans share int_ with Int32, so operator== and boolValue both read it.
    v.int_ = value ? 1 : 0;
    return v;
}

PrefsValue PrefsValue::IntArray(rb::Ref<PrefsIntArray> array) {
    PrefsValue v;
    v.kind_ = Kind::IntArray;
    // A null array becomes an empty one, so values built here never hold a null array.
    v.array_ = array ? std::move(array) : rb::New<PrefsIntArray>();
    return v;
}

bool PrefsValue::operator==(const PrefsValue& other) const {
    if (kind_ != other.kind_)
        return false;
    switch (kind_) {
    case Kind::Int32:
    case Kind::Boolean:
        return int_ == other.int_;
    case Kind::Double:
    case Kind::Date:
        return double_ == other.double_;
    case Kind::String:
        return bytes_ == other.bytes_;
    case Kind::IntArray:
        // Compares the arrays' contents, not the references.
        return *array_ == *other.array_;
    }
    return false;
}

void PrefsValues::Set(std::string_view key, PrefsValue value) {
    // The stored form is derived from the key here; a file reader uses the other overload to keep
    // the bytes it read.
    Set(key, PrefsFileFormat::StoredText(key), std::move(value));
}

void PrefsValues::Set(std::string_view key, rb::Bytes storedKey, PrefsValue value) {
    // A match by the dictionary's key comparison replaces only the value; the entry's first key
    // and stored bytes stay, so rewriting the file keeps them.
    if (Entry* entry = FindEntry(key)) {
        entry->value = std::move(value);
        return;
    }
    const rb::String text(key);
    entries_.Value(text, rb::New<Entry>(Entry{text, std::move(storedKey), std::move(value)}));
}

PrefsValues::Entry* PrefsValues::FindEntry(std::string_view key) const {
    const rb::String text(key);
    return entries_.HasKey(text) ? entries_.Value(text).ObjectValue<Entry>().get() : nullptr;
}

const PrefsValue* PrefsValues::Find(std::string_view key) const {
    const Entry* entry = FindEntry(key);
    return entry ? &entry->value : nullptr;
}

bool PrefsValues::Remove(std::string_view key) {
    const rb::String text(key);
    if (!entries_.HasKey(text))
        return false;
    entries_.Remove(text);
    return true;
}

void PrefsValues::Clear() { entries_.Clear(); }

std::vector<PrefsValues::Entry> PrefsValues::Entries() const {
    std::vector<Entry> inOrder;
    inOrder.reserve(Count());
    // Walks the keys by index so the copies come out in the dictionary's order, which is the order
    // the records are written.
    for (rb::Int32 i = 0; i < entries_.Count(); ++i)
        inOrder.push_back(*entries_.Value(entries_.Key(i)).ObjectValue<Entry>());
    return inOrder;
}
