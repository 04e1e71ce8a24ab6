#pragma once
// Objects made together, in one block of memory that they keep alive together.
//
// A Batch<T> made for `count` objects gives each object it makes the same Ref<T> that
// New<T> gives. When `count` objects of T take 2 MB or more (kBlockMinimum), the first
// one takes room for all: each object lies in one block beside its reference count,
// and the block is given back when the batch and the last reference (weak ones too)
// to any of its objects are gone. The block is mapped in whole 2 MB pages that the
// system is advised to back with huge pages (transparent huge pages in "madvise"
// mode): first touching it costs one page fault per 2 MB instead of one per 4 KB,
// which on a virtual machine is most of what making many objects costs. Fewer
// objects, and objects made beyond `count`, get memory of their own, as New<T> gives
// it (there the allocator's reused memory is cheaper than a fresh block).
//
// Memory held: the whole block while any one of its objects lives, and up to 2 MB
// more than the objects take (the last page). An object released early gives its
// room back only with the block, so a batch suits many objects that come and go
// together (the links of one note read), not a list that churns. The framework keeps
// the last block given back (up to 64 MB) mapped for the next batch of its size.
//
// A batch makes its objects on one thread; the objects may be released on any.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "rbframework/Export.h"
#include "rbframework/Types.h"

namespace rb {

namespace batch {

// The smallest block a batch takes: one huge page.
inline constexpr std::size_t kBlockMinimum = std::size_t{2} << 20;

// A block of `bytes` (at least kBlockMinimum), huge-page aligned and advised for huge
// pages; throws std::bad_alloc. FreeBlock takes the same size back.
RB_EXPORT void* AllocateBlock(std::size_t bytes);
RB_EXPORT void FreeBlock(void* block, std::size_t bytes) noexcept;
// Blocks allocated and not yet freed, for tests.
RB_EXPORT std::size_t LiveBlocks() noexcept;

// The shared state of one batch: its room and how many hold it (the batch and every
// object made through it, until its memory is given back). Copies of the allocator
// hold nothing: the standard library copies it several times for each object, and a
// count kept per copy cost more than making the object.
struct Block {
    std::atomic<std::size_t> holders{0};
    std::size_t count = 0;
    char* begin = nullptr;
    char* next = nullptr;
    char* end = nullptr;

    void Hold() noexcept { holders.fetch_add(1, std::memory_order_relaxed); }
    void Release() noexcept {
        if (holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            if (begin)
                FreeBlock(begin, static_cast<std::size_t>(end - begin));
            delete this;
        }
    }
};

template <class U> class Allocator {
public:
    using value_type = U;

    explicit Allocator(Block* block) noexcept : mBlock(block) {}
    Allocator(const Allocator& other) noexcept = default;
    template <class V> Allocator(const Allocator<V>& other) noexcept : mBlock(other.Shared()) {}
    Allocator& operator=(const Allocator&) = delete;

    U* allocate(std::size_t n) {
        Block& b = *mBlock;
        const std::size_t size = n * sizeof(U);
        // The first allocation is one object's reference count and object: it sizes
        // the room of all.
        if (!b.begin && b.count > 0 && b.count <= SIZE_MAX / size) {
            const std::size_t bytes = size * b.count;
            b.begin = b.next = static_cast<char*>(AllocateBlock(bytes));
            b.end = b.begin + bytes;
            b.count = 0; // taken
        }
        void* at = b.next;
        std::size_t room = static_cast<std::size_t>(b.end - b.next);
        U* made = nullptr;
        if (at && std::align(alignof(U), size, at, room)) {
            b.next = static_cast<char*>(at) + size;
            made = static_cast<U*>(at);
        } else if constexpr (alignof(U) > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
            made = static_cast<U*>(::operator new(size, std::align_val_t(alignof(U))));
        } else {
            made = static_cast<U*>(::operator new(size));
        }
        b.Hold(); // until deallocate: memory of its own also asks the block where it lies
        return made;
    }
    void deallocate(U* p, std::size_t) noexcept {
        Block* const block = mBlock;
        const auto at = reinterpret_cast<std::uintptr_t>(p);
        const bool inBlock = at >= reinterpret_cast<std::uintptr_t>(block->begin) &&
                             at < reinterpret_cast<std::uintptr_t>(block->end);
        if (!inBlock) { // in the block, it is given back with the block
            if constexpr (alignof(U) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
                ::operator delete(p, std::align_val_t(alignof(U)));
            else
                ::operator delete(p);
        }
        block->Release();
    }

    Block* Shared() const noexcept { return mBlock; }
    template <class V> bool operator==(const Allocator<V>& other) const noexcept {
        return mBlock == other.Shared();
    }

private:
    Block* mBlock;
};

} // namespace batch

template <class T> class Batch {
public:
    explicit Batch(std::size_t count) {
        if (count >= batch::kBlockMinimum / sizeof(T)) {
            auto* block = new batch::Block;
            block->count = count;
            block->Hold();
            mAllocator.emplace(block);
        }
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    ~Batch() {
        if (mAllocator)
            mAllocator->Shared()->Release();
    }

    template <class... Args> Ref<T> New(Args&&... args) {
        if (!mAllocator)
            return std::make_shared<T>(std::forward<Args>(args)...);
        return std::allocate_shared<T>(*mAllocator, std::forward<Args>(args)...);
    }

private:
    std::optional<batch::Allocator<T>> mAllocator; // none for too few objects
};

} // namespace rb
