/*
 * Tagged preference values and an ordered, case-insensitive table of them. Each factory sets the
 * kind and one payload field: Int32 and Boolean share int_, and Double and Date share double_.
 * PrefsValues keeps its entries in insertion order in a vector and maps each case-folded key to
 * its entry's index, so every change must keep the two in step.
 */
#include "app/PrefsValue.h"

#include "app/PrefsFileFormat.h"
#include "rbframework/Text.h"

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
    v.int_ = value ? 1 : 0;
    return v;
}

PrefsValue PrefsValue::IntArray(rb::Ref<PrefsIntArray> array) {
    PrefsValue v;
    v.kind_ = Kind::IntArray;
    // A null array becomes an empty one, so comparing two IntArray values made here never
    // dereferences null.
    v.array_ = array ? std::move(array) : rb::New<PrefsIntArray>();
    return v;
}

bool PrefsValue::operator==(const PrefsValue& other) const {
    // Different kinds never compare equal, so even Int32 1 and Boolean true differ.
    if (kind_ != other.kind_)
        return false;
    switch (kind_) {
    case Kind::Int32:
    case Kind::Boolean: return int_ == other.int_;
    case Kind::Double:
    case Kind::Date: return double_ == other.double_;
    case Kind::String: return bytes_ == other.bytes_;
    case Kind::IntArray: return *array_ == *other.array_;
    }
    return false;
}

void PrefsValues::Set(std::string_view key, PrefsValue value) {
    Set(key, PrefsFileFormat::StoredText(key), std::move(value));
}

void PrefsValues::Set(std::string_view key, rb::Bytes storedKey, PrefsValue value) {
    rb::String folded = rb::FoldCase(key);
    auto found = index_.find(folded);
    // A key that differs only in case replaces the value but keeps the first spelling and stored
    // key.
    if (found != index_.end()) {
        entries_[found->second].value = std::move(value);
        return;
    }
    index_.emplace(std::move(folded), entries_.size());
    entries_.push_back({rb::String(key), std::move(storedKey), std::move(value)});
}

const PrefsValue* PrefsValues::Find(std::string_view key) const {
    auto found = index_.find(rb::FoldCase(key));
    return found == index_.end() ? nullptr : &entries_[found->second].value;
}

bool PrefsValues::Remove(std::string_view key) {
    auto found = index_.find(rb::FoldCase(key));
    if (found == index_.end())
        return false;
    const std::size_t at = found->second;
    index_.erase(found);
    // Entries after the removed one shift down, so their indexes drop too: removing index 1 of 3
    // turns index 2 into 1.
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    for (auto& [folded, i] : index_)
        if (i > at)
            --i;
    return true;
}

void PrefsValues::Clear() {
    entries_.clear();
    index_.clear();
}
