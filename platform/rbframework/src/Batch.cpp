#include "rbframework/Batch.h"

#include <sys/mman.h>

#include <cstdint>

namespace rb::batch {

namespace {

// The size of a huge page on the machines the program runs on (x86-64). Elsewhere the
// advice may go unused; the block works the same.
constexpr std::size_t kHugePage = kBlockMinimum;

std::atomic<std::size_t> gLiveBlocks{0};

std::size_t MappedLength(std::size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

} // namespace

void* AllocateBlock(std::size_t bytes) {
    // Mapped one huge page longer than needed, then cut to a huge-page boundary: the
    // system backs only aligned 2 MB ranges with huge pages.
    const std::size_t length = MappedLength(bytes);
    void* mapped = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    auto* const base = static_cast<char*>(mapped);
    const auto address = reinterpret_cast<std::uintptr_t>(base);
    auto* const aligned = base + ((kHugePage - address % kHugePage) % kHugePage);
    if (aligned > base)
        ::munmap(base, static_cast<std::size_t>(aligned - base));
    auto* const tail = aligned + length;
    if (base + length + kHugePage > tail)
        ::munmap(tail, static_cast<std::size_t>(base + length + kHugePage - tail));
    ::madvise(aligned, length, MADV_HUGEPAGE); // advice: without it, small pages
    gLiveBlocks.fetch_add(1, std::memory_order_relaxed);
    return aligned;
}

void FreeBlock(void* block, std::size_t bytes) noexcept {
    ::munmap(block, MappedLength(bytes));
    gLiveBlocks.fetch_sub(1, std::memory_order_relaxed);
}

std::size_t LiveBlocks() noexcept { return gLiveBlocks.load(std::memory_order_relaxed); }

} // namespace rb::batch
