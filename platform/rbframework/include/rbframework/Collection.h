#pragma once
// The framework's Collection: Variant items at 1-based positions, each with an
// optional text key matched without regard to letter case.
#include <vector>

#include "rbframework/Exceptions.h"
#include "rbframework/Text.h"
#include "rbframework/Variant.h"

namespace rb {

class Collection {
public:
    // Appends the item; an empty key leaves it without one. Keys are not required to
    // be unique: lookups by key find the first item with it.
    void Add(Variant item, std::string_view key = {}) {
        items_.push_back({std::move(item), String(key)});
    }
    Int32 Count() const { return static_cast<Int32>(items_.size()); }
    // Raises OutOfBoundsException outside 1..Count().
    Variant Item(Int32 index) const { return items_[Checked(index)].value; }
    // Nil when no item has the key.
    Variant Item(std::string_view key) const {
        const auto at = FindKey(key);
        return at < items_.size() ? items_[at].value : Variant();
    }
    // Raises OutOfBoundsException outside 1..Count().
    void Remove(Int32 index) {
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(Checked(index)));
    }
    // Does nothing when no item has the key.
    void Remove(std::string_view key) {
        const auto at = FindKey(key);
        if (at < items_.size())
            items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
    }

private:
    struct Entry {
        Variant value;
        String key;
    };
    std::size_t Checked(Int32 index) const {
        if (index < 1 || index > Count())
            throw OutOfBoundsException("no collection item " + std::to_string(index));
        return static_cast<std::size_t>(index - 1);
    }
    std::size_t FindKey(std::string_view key) const {
        if (key.empty())
            return items_.size();
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (!items_[i].key.empty() && TextEquals(items_[i].key, key))
                return i;
        return items_.size();
    }
    std::vector<Entry> items_;
};

} // namespace rb
