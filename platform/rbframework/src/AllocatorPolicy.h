#pragma once
// How the program's allocator keeps memory, set once when the framework starts.

namespace rb::detail {

// glibc hands large blocks to the system when they are freed and takes them back, page
// by page, when they are asked for again: on a virtual machine each new 4 KB page costs
// microseconds, so reading a large note twice would pay for its memory twice. From here
// on blocks up to 32 MB come from the heap and up to 64 MB of freed heap is kept for the
// next request (glibc's own limits, which it otherwise reaches only after freeing such
// a block). Idempotent.
void SetAllocatorPolicy();

} // namespace rb::detail
