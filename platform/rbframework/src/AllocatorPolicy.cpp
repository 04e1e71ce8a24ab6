/*
 * Sets glibc's mmap and trim thresholds once per process, so blocks up to 32 MB and freed memory
 * stay in the heap.
 */
#include "AllocatorPolicy.h"

#include <malloc.h>

namespace rb::detail {

namespace {
constexpr int kLargestFromHeap = 32 << 20;
constexpr int kFreedKept = 64 << 20;
} // namespace

void SetAllocatorPolicy() {
    // The function-local static runs the lambda once only, even across threads; later calls do
    // nothing.
    static const bool set = [] {
        ::mallopt(M_MMAP_THRESHOLD, kLargestFromHeap);
        ::mallopt(M_TRIM_THRESHOLD, kFreedKept);
        return true;
    }();
    (void)set;
}

} // namespace rb::detail
