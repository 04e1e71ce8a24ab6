#include "rbframework/Dictionary.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "rbframework/Text.h"

namespace rb {

namespace {

constexpr UInt64 kFnvOffset = 0xcbf29ce484222325ull;
constexpr UInt64 kFnvPrime = 0x100000001b3ull;

// The last step of every hash, so that the index's low bits depend on all of them.
UInt32 Finish(UInt64 z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return static_cast<UInt32>(z ^ (z >> 31));
}

constexpr unsigned char AsciiLower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

UInt64 HashBytes(UInt64 h, std::string_view bytes) {
    for (const char c : bytes)
        h = (h ^ static_cast<unsigned char>(c)) * kFnvPrime;
    return h;
}

// The hash of the text's folded form (FoldCase), so that texts the framework's
// comparison finds equal hash alike. A text of ASCII characters, whose folded form is
// its lower case, is hashed without making that form.
UInt64 HashText(UInt64 h, std::string_view text) {
    const UInt64 start = h;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80)
            return HashBytes(start, FoldCase(text));
        h = (h ^ AsciiLower(byte)) * kFnvPrime;
    }
    return h;
}

// The framework's text comparison (TextEquals), with the texts' ASCII beginnings
// compared here: an ASCII byte is a whole character on its own in both texts, so the
// comparison can go on from the first other byte.
bool SameText(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    for (; i < n; ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if ((x | y) >= 0x80)
            return TextEquals(a.substr(i), b.substr(i));
        if (x != y && AsciiLower(x) != AsciiLower(y))
            return false;
    }
    // Every character folds to exactly one character: a longer rest never matches.
    return a.size() == b.size();
}

} // namespace

// A key as the dictionary compares it, read in place. Numbers that are whole (and
// fit) are one kind whatever their type, so 1, Int64(1) and 1.0 are one key.
struct Dictionary::KeyView {
    enum Kind : unsigned char { Nil, False, True, Whole, Fraction, Text, Raw, Object };
    Kind kind = Nil;
    UInt64 bits = 0;        // Whole: the value; Fraction: the double's bits; Object: the identity
    std::string_view bytes; // Text, Raw

    static KeyView Of(const Variant& key) {
        using T = Variant::Type;
        KeyView k;
        switch (key.VarType()) {
        case T::Nil:
            break;
        case T::Boolean:
            k.kind = std::get<bool>(key.v_) ? True : False;
            break;
        case T::Int32:
            k = Number(std::get<Int32>(key.v_));
            break;
        case T::Int64:
            k = Number(std::get<Int64>(key.v_));
            break;
        case T::Double: {
            const double d = std::get<double>(key.v_);
            if (d == std::trunc(d) && std::fabs(d) < 9.0e18) {
                k = Number(static_cast<Int64>(d)); // 1.0 is the key 1, -0.0 the key 0
            } else {
                k.kind = Fraction;
                std::memcpy(&k.bits, &d, sizeof d);
            }
            break;
        }
        case T::String:
            k.kind = Text, k.bytes = std::get<String>(key.v_);
            break;
        case T::Bytes:
            k.kind = Raw, k.bytes = std::get<rb::Bytes>(key.v_).raw();
            break;
        case T::Object:
            k.kind = Object;
            k.bits = reinterpret_cast<std::uintptr_t>(key.ObjectIdentity());
            break;
        }
        return k;
    }

    bool Matches(const KeyView& other) const {
        if (kind != other.kind)
            return false;
        switch (kind) {
        case Text:
            return SameText(bytes, other.bytes);
        case Raw:
            return bytes == other.bytes;
        default:
            return bits == other.bits;
        }
    }

    UInt32 Hash() const {
        const UInt64 seed = kFnvOffset ^ (static_cast<UInt64>(kind) << 56);
        switch (kind) {
        case Text:
            return Finish(HashText(seed, bytes));
        case Raw:
            return Finish(HashBytes(seed, bytes));
        default:
            return Finish((bits ^ seed) * kFnvPrime);
        }
    }

private:
    static KeyView Number(Int64 value) {
        KeyView k;
        k.kind = Whole;
        k.bits = static_cast<UInt64>(value);
        return k;
    }
};

std::size_t Dictionary::Find(const KeyView& key) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (key.Matches(KeyView::Of(entries_[i].first)))
            return i;
    return kNotFound;
}

std::size_t Dictionary::Find(const KeyView& key, UInt32 hash) const {
    const std::size_t mask = index_.size() - 1;
    // The index is never full, so the probe ends at a free place.
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = index_[i];
        if (slot.entry == 0)
            return kNotFound;
        if (slot.hash == hash && key.Matches(KeyView::Of(entries_[slot.entry - 1].first)))
            return slot.entry - 1;
    }
}

std::size_t Dictionary::Find(const Variant& key) const {
    const KeyView k = KeyView::Of(key);
    return index_.empty() ? Find(k) : Find(k, k.Hash());
}

void Dictionary::BuildIndex() {
    std::size_t size = 16;
    while ((entries_.size() + 1) * 4 > size * 3)
        size *= 2;
    index_.assign(size, Slot{0, 0});
    const std::size_t mask = size - 1;
    for (std::size_t e = 0; e < entries_.size(); ++e) {
        const UInt32 hash = KeyView::Of(entries_[e].first).Hash();
        std::size_t i = hash & mask;
        while (index_[i].entry != 0)
            i = (i + 1) & mask;
        index_[i] = {hash, static_cast<UInt32>(e + 1)};
    }
}

void Dictionary::Index(UInt32 hash, std::size_t position) {
    if ((position + 1) * 4 > index_.size() * 3) {
        // Twice the room; each key goes back under the hash it was stored with.
        std::vector<Slot> old(index_.size() * 2, Slot{0, 0});
        old.swap(index_);
        const std::size_t mask = index_.size() - 1;
        for (const Slot& slot : old) {
            if (slot.entry == 0)
                continue;
            std::size_t i = slot.hash & mask;
            while (index_[i].entry != 0)
                i = (i + 1) & mask;
            index_[i] = slot;
        }
    }
    const std::size_t mask = index_.size() - 1;
    std::size_t i = hash & mask;
    while (index_[i].entry != 0)
        i = (i + 1) & mask;
    index_[i] = {hash, static_cast<UInt32>(position + 1)};
}

bool Dictionary::HasKey(const Variant& key) const { return Find(key) != kNotFound; }

Variant Dictionary::Value(const Variant& key) const {
    const std::size_t at = Find(key);
    if (at != kNotFound)
        return entries_[at].second;
    throw KeyNotFoundException(
        "the dictionary has no key \"" +
        (key.VarType() == Variant::Type::Object ? String("(object)") : key.StringValue()) + "\"");
}

void Dictionary::Value(const Variant& key, Variant value) {
    const KeyView k = KeyView::Of(key);
    if (index_.empty()) {
        const std::size_t at = Find(k);
        if (at != kNotFound) {
            entries_[at].second = std::move(value);
            return;
        }
        if (entries_.size() < kSmall) {
            // Most dictionaries are records of a few fields: room for all of them at once.
            if (entries_.capacity() == 0)
                entries_.reserve(kSmall);
            entries_.emplace_back(key, std::move(value));
            return;
        }
        BuildIndex();
        const UInt32 hash = k.Hash();
        entries_.emplace_back(key, std::move(value));
        Index(hash, entries_.size() - 1);
        return;
    }
    const UInt32 hash = k.Hash();
    const std::size_t at = Find(k, hash);
    if (at != kNotFound) {
        entries_[at].second = std::move(value);
        return;
    }
    entries_.emplace_back(key, std::move(value));
    Index(hash, entries_.size() - 1);
}

Variant Dictionary::Lookup(const Variant& key, const Variant& defaultValue) const {
    const std::size_t at = Find(key);
    return at == kNotFound ? defaultValue : entries_[at].second;
}

void Dictionary::Remove(const Variant& key) {
    const std::size_t at = Find(key);
    if (at == kNotFound)
        throw KeyNotFoundException("the dictionary has no such key to remove");
    if (!index_.empty()) {
        const std::size_t mask = index_.size() - 1;
        std::size_t hole = KeyView::Of(entries_[at].first).Hash() & mask;
        while (index_[hole].entry != at + 1)
            hole = (hole + 1) & mask;
        // Close the gap: a later key of the same run moves into it when the gap lies
        // between the key's own place and where it sits, so every probe still finds it.
        for (std::size_t j = (hole + 1) & mask; index_[j].entry != 0; j = (j + 1) & mask) {
            const std::size_t home = index_[j].hash & mask;
            if (((j - hole) & mask) <= ((j - home) & mask)) {
                index_[hole] = index_[j];
                hole = j;
            }
        }
        index_[hole] = {0, 0};
        for (Slot& slot : index_)
            if (slot.entry > at + 1)
                --slot.entry;
    }
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
}

void Dictionary::Clear() {
    entries_.clear();
    std::vector<Slot>().swap(index_);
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
