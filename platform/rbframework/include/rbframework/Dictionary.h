#pragma once
// The framework's Dictionary: Variant values under Variant keys, kept in the order the
// keys were first added.
//
// Keys match without regard to letter case for texts ("Song" and "SONG" are one key,
// by the framework's text comparison), by value for numbers (1 and 1.0 are one key),
// byte for byte for bytes, by identity for objects. A key keeps the form it was first
// added with; setting it again replaces the value in place.
//
// Cost: a dictionary of up to kSmall keys (most of them: a record's fields) is searched
// from its first key on, with no index at all; a larger one builds a hash index at
// the key past kSmall and keeps it from then on, so Count, HasKey, Value and Lookup cost
// O(1). Remove is O(n).
#include <vector>

#include "rbframework/Variant.h"

namespace rb {

class RB_EXPORT Dictionary {
public:
    // Keys searched one by one before the dictionary indexes them.
    static constexpr std::size_t kSmall = 8;

    Int32 Count() const { return static_cast<Int32>(entries_.size()); }
    bool HasKey(const Variant& key) const;
    // Raises KeyNotFoundException when the key is absent.
    Variant Value(const Variant& key) const;
    void Value(const Variant& key, Variant value);
    Variant Lookup(const Variant& key, const Variant& defaultValue) const;
    // Raises KeyNotFoundException when the key is absent.
    void Remove(const Variant& key);
    void Clear();
    // The key at 0-based `index` in insertion order; OutOfBoundsException outside
    // 0..Count()-1.
    Variant Key(Int32 index) const;
    std::vector<Variant> Keys() const;
    std::vector<Variant> Values() const;

private:
    struct KeyView; // a key's kind and value, read in place
    // One place of the open-addressing index: the key's hash and its entry's
    // position + 1 (0: the place is free).
    struct Slot {
        UInt32 hash;
        UInt32 entry;
    };
    static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

    std::size_t Find(const Variant& key) const;
    std::size_t Find(const KeyView& key) const;              // searching one by one
    std::size_t Find(const KeyView& key, UInt32 hash) const; // through the index
    // Indexes every entry; the index then has room for one more.
    void BuildIndex();
    // Puts entry `position` under `hash`, growing the index first when it would be
    // more than three quarters full.
    void Index(UInt32 hash, std::size_t position);

    std::vector<std::pair<Variant, Variant>> entries_;
    std::vector<Slot> index_; // empty while the dictionary is small; else a power of 2 long
};

} // namespace rb
