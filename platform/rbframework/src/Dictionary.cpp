#include "rbframework/Dictionary.h"

#include <cmath>
#include <cstring>

#include "rbframework/Text.h"

namespace rb {

namespace {

template <class T> std::string Tagged(char tag, const T& value) {
    std::string out(1 + sizeof(T), tag);
    std::memcpy(out.data() + 1, &value, sizeof(T));
    return out;
}

} // namespace

std::string Dictionary::Normalize(const Variant& key) {
    using T = Variant::Type;
    switch (key.VarType()) {
    case T::Nil: return "n";
    case T::Boolean: return key.BooleanValue() ? "t" : "f";
    case T::Int32:
    case T::Int64: return Tagged('i', key.Int64Value());
    case T::Double: {
        const double d = key.DoubleValue();
        if (d == std::trunc(d) && std::fabs(d) < 9.0e18)
            return Tagged('i', static_cast<Int64>(d)); // 1.0 is the key 1
        return Tagged('d', d == 0 ? 0.0 : d);
    }
    case T::String: return "s" + FoldCase(key.StringValue());
    case T::Bytes: return "b" + key.BytesValue().raw();
    case T::Object: return Tagged('o', key.ObjectIdentity());
    }
    return "n";
}

const std::pair<Variant, Variant>* Dictionary::Find(const Variant& key) const {
    const auto it = index_.find(Normalize(key));
    return it == index_.end() ? nullptr : &entries_[it->second];
}

bool Dictionary::HasKey(const Variant& key) const { return Find(key) != nullptr; }

Variant Dictionary::Value(const Variant& key) const {
    if (const auto* e = Find(key))
        return e->second;
    throw KeyNotFoundException("the dictionary has no key \"" + (key.VarType() == Variant::Type::Object
                                                                     ? String("(object)")
                                                                     : key.StringValue()) + "\"");
}

void Dictionary::Value(const Variant& key, Variant value) {
    auto [it, added] = index_.try_emplace(Normalize(key), entries_.size());
    if (added)
        entries_.emplace_back(key, std::move(value));
    else
        entries_[it->second].second = std::move(value);
}

Variant Dictionary::Lookup(const Variant& key, const Variant& defaultValue) const {
    const auto* e = Find(key);
    return e ? e->second : defaultValue;
}

void Dictionary::Remove(const Variant& key) {
    const auto it = index_.find(Normalize(key));
    if (it == index_.end())
        throw KeyNotFoundException("the dictionary has no such key to remove");
    const std::size_t at = it->second;
    index_.erase(it);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    for (auto& [k, pos] : index_)
        if (pos > at)
            --pos;
}

void Dictionary::Clear() {
    entries_.clear();
    index_.clear();
}

Variant Dictionary::Key(Int32 index) const {
    if (index < 0 || index >= Count())
        throw OutOfBoundsException("no key at index " + std::to_string(index));
    return entries_[static_cast<std::size_t>(index)].first;
}

std::vector<Variant> Dictionary::Keys() const {
    std::vector<Variant> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_)
        out.push_back(e.first);
    return out;
}

std::vector<Variant> Dictionary::Values() const {
    std::vector<Variant> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_)
        out.push_back(e.second);
    return out;
}

} // namespace rb
