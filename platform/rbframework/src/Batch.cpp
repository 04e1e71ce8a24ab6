/*
 * Hands a batch its blocks from the bulk allocator and takes them back, keeping a process-wide
 * count of how many are currently out. FreeBlock passes the size it is given on to FreeBulk
 * together with the block.
 */
#include "rbframework/Batch.h"

#include "BulkAllocator.h"

namespace rb::batch {

namespace {

static_assert(kBlockMinimum >= detail::kBulkBytes, "a batch's block is always bulk memory");

// Raised after AllocateBulk returns and lowered after FreeBulk. Relaxed order is enough because
// the value is only a tally for LiveBlocks and orders no other memory.
std::atomic<std::size_t> gLiveBlocks{0};

} // namespace

void* AllocateBlock(std::size_t bytes) {
    void* block = detail::AllocateBulk(bytes);
    gLiveBlocks.fetch_add(1, std::memory_order_relaxed);
    return block;
}

void FreeBlock(void* block, std::size_t bytes) noexcept {
    detail::FreeBulk(block, bytes);
    gLiveBlocks.fetch_sub(1, std::memory_order_relaxed);
}

std::size_t LiveBlocks() noexcept { return gLiveBlocks.load(std::memory_order_relaxed); }

} // namespace rb::batch
