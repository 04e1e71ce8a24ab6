#pragma once
// The framework's Dictionary: Variant values under Variant keys, kept in the order the
// keys were first added.
//
// Keys match as Variant::Equals says: texts without regard to letter case ("Song" and
// "SONG" are one key), numbers by value (1 and 1.0 are one key), objects by identity.
// A key keeps the form it was first added with; setting it again replaces the value
// in place. Lookups are by hash, so Count, HasKey, Value and Lookup cost O(1);
// Remove is O(n).
#include <unordered_map>
#include <vector>

#include "rbframework/Variant.h"

namespace rb {

class RB_EXPORT Dictionary {
public:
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
    // The key in a form that is equal exactly when the keys match.
    static std::string Normalize(const Variant& key);
    const std::pair<Variant, Variant>* Find(const Variant& key) const;

    std::vector<std::pair<Variant, Variant>> entries_;
    std::unordered_map<std::string, std::size_t> index_; // normalized key -> entries_ position
};

} // namespace rb
