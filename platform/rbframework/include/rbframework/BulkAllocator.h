#pragma once
// An allocator for the few large arrays that are filled whole at once: a long list's
// rows, their texts and tags, and the links of one note read (iPodNote::StripTags).
//
// Most of what filling such an array costs in a fresh process is the system's work of
// handing the process each new 4 KB page at its first touch (tens of microseconds each
// on a virtual machine): a note of 100,000 links reads several times slower in a fresh
// process than in a warm one without it. An array of at least kBulkBytes asks for
// whole huge pages (2 MB) instead: mapped on its own, aligned to them, and marked for
// the system's transparent huge pages, so a page's first touch brings 2 MB at once.
// Where the system gives no huge pages (transparent huge pages off), the mapping is
// ordinary memory. Smaller arrays come from the ordinary heap. The last block freed
// (up to 64 MB) stays mapped for the next request of its size.
#include <cstddef>
#include <new>

#include "rbframework/Export.h"

namespace rb {

inline constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this an array keeps to the heap: rounding it up to a huge page would waste
// more than its page faults cost.
inline constexpr std::size_t kBulkBytes = kHugePage / 2;

// Room for `bytes` (at least kBulkBytes) in huge pages; throws std::bad_alloc.
RB_EXPORT void* AllocateBulk(std::size_t bytes);
RB_EXPORT void FreeBulk(void* block, std::size_t bytes);

template <class T> struct BulkAllocator {
    using value_type = T;
    BulkAllocator() = default;
    template <class U> BulkAllocator(const BulkAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        const std::size_t bytes = n * sizeof(T);
        if (bytes >= kBulkBytes)
            return static_cast<T*>(AllocateBulk(bytes));
        return static_cast<T*>(::operator new (bytes, std::align_val_t{alignof(T)}));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        const std::size_t bytes = n * sizeof(T);
        if (bytes >= kBulkBytes)
            FreeBulk(p, bytes);
        else
            ::operator delete (p, std::align_val_t{alignof(T)});
    }
    template <class U> bool operator==(const BulkAllocator<U>&) const noexcept { return true; }
};

} // namespace rb
