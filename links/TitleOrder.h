#pragma once
// The order of the music browser's lists by their title column (column 0): the
// framework's text comparison (rb::TextCompare), ascending or descending as the list
// sorts that column. A fill sorts its rows in this order (stably) before it adds them,
// so that the list's own sort after it finds them in order and moves none.
//
// Titles often share a beginning ("Track 1", "Track 2"...), which the sort of a large
// library would otherwise fold character by character at every comparison. Each title
// is given a key once, before the sort: its first eight bytes as one number that orders
// as rb::TextCompare orders them, where the title has eight and they are ASCII; the
// titles are read only where two keys do not decide.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "rbframework/Text.h"

class TitleOrder {
public:
    class Key {
    public:
        explicit Key(std::string_view title) {
            if (title.size() < kKeyBytes)
                return;
            std::uint64_t v = 0;
            std::memcpy(&v, title.data(), kKeyBytes);
            if ((v & kHigh) != 0)
                return;
            // Each byte of 'A' .. 'Z' gets the 0x20 of its lower case.
            const std::uint64_t aboveZ = (v + 0x2525252525252525ULL) & kHigh; // > 'Z'
            const std::uint64_t fromA = (v + 0x3f3f3f3f3f3f3f3fULL) & kHigh;  // >= 'A'
            v |= (fromA & ~aboveZ) >> 2;
            if constexpr (std::endian::native == std::endian::little)
                v = __builtin_bswap64(v); // the first byte the most significant
            mBits = v;
        }

    private:
        friend class TitleOrder;
        // A key has the top bit of every byte clear (eight ASCII bytes); a title without
        // one has them all set.
        std::uint64_t mBits = ~std::uint64_t{0};
    };

    // The order of a list whose title column sorts ascending (else descending).
    explicit TitleOrder(bool ascending) : mAscending(ascending) {}

    // Whether the title `a`, whose key is `aKey`, comes before the title `b`.
    bool operator()(std::string_view a, Key aKey, std::string_view b, Key bKey) const {
        const bool keyed = ((aKey.mBits | bKey.mBits) & kHigh) == 0;
        int order = 0;
        if (keyed && aKey.mBits != bKey.mBits) {
            order = aKey.mBits < bKey.mBits ? -1 : 1;
        } else {
            // Without both keys the whole titles decide; with equal keys, what follows.
            const std::size_t skip = keyed ? kKeyBytes : 0;
            order = rb::TextCompare(a.substr(skip), b.substr(skip));
        }
        return mAscending ? order < 0 : order > 0;
    }

    // Sorts `ids` stably in this order of their titles, `titleOf(id)`; the first
    // `fixed` ids keep their places. Each title's key is made once, before the sort.
    template <class Id, class TitleOf>
    void Sort(std::vector<Id>& ids, TitleOf titleOf, std::size_t fixed = 0) const {
        struct Keyed {
            Key key;
            Id id;
        };
        std::vector<Keyed> keyed;
        keyed.reserve(ids.size());
        for (const Id& id : ids)
            keyed.push_back({Key(titleOf(id)), id});
        std::stable_sort(keyed.begin() + static_cast<std::ptrdiff_t>(std::min(fixed, keyed.size())),
                         keyed.end(), [&](const Keyed& a, const Keyed& b) {
                             return (*this)(titleOf(a.id), a.key, titleOf(b.id), b.key);
                         });
        for (std::size_t i = 0; i < keyed.size(); ++i)
            ids[i] = keyed[i].id;
    }

private:
    static constexpr std::size_t kKeyBytes = sizeof(std::uint64_t);
    static constexpr std::uint64_t kHigh = 0x8080808080808080ULL;

    bool mAscending;
};
