#include "rbframework/BulkAllocator.h"

#include <sys/mman.h>

#include <cstdint>
#include <mutex>
#include <utility>

namespace rb {

namespace {
std::size_t Mapped(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

// The last block given back, kept mapped for the next request of the same size, as the
// allocator keeps freed heap (see AllocatorPolicy.h): reading the same large note again,
// or filling the same long list again, then finds its pages already there. At most this
// much is kept.
constexpr std::size_t kKeptMaximum = std::size_t{64} << 20;

struct KeptBlock {
    std::mutex lock;
    void* block = nullptr;
    std::size_t size = 0; // mapped
};
KeptBlock& Kept() {
    static KeptBlock kept;
    return kept;
}
} // namespace

void* AllocateBulk(std::size_t bytes) {
    const std::size_t size = Mapped(bytes);
    {
        KeptBlock& kept = Kept();
        const std::lock_guard hold(kept.lock);
        if (kept.block && kept.size == size)
            return std::exchange(kept.block, nullptr);
    }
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

void FreeBulk(void* block, std::size_t bytes) {
    std::size_t size = Mapped(bytes);
    if (size <= kKeptMaximum) {
        KeptBlock& kept = Kept();
        const std::lock_guard hold(kept.lock);
        std::swap(block, kept.block);
        std::swap(size, kept.size);
    }
    if (block)
        ::munmap(block, size);
}

} // namespace rb
