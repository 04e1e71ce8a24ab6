#include "BulkAllocator.h"

#include <sys/mman.h>

#include <cstdint>

namespace rb::detail {

namespace {
std::size_t Mapped(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }
} // namespace

void* AllocateBulk(std::size_t bytes) {
    const std::size_t size = Mapped(bytes);
    // Mapped with a huge page to spare, then cut to a start on a huge page's boundary.
    void* raw = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start)
        ::munmap(raw, aligned - start);
    if (const std::size_t after = kHugePage - (aligned - start); after > 0)
        ::munmap(reinterpret_cast<void*>(aligned + size), after);
    auto* block = reinterpret_cast<void*>(aligned);
    ::madvise(block, size, MADV_HUGEPAGE); // ordinary pages where the system says no
    return block;
}

void FreeBulk(void* block, std::size_t bytes) { ::munmap(block, Mapped(bytes)); }

} // namespace rb::detail
