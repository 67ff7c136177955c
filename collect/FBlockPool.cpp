#include "collect/FBlockPool.h"

#include "collect/FAllocator.h"

#include <cassert>

namespace {

constexpr std::uint32_t noSlot = 0xFFFFFFFFu;

constexpr std::uint64_t stackWord(std::uint64_t changes, std::uint32_t index) {
    return (changes << 32) | index;
}

constexpr std::uint32_t indexOf(std::uint64_t word) {
    return static_cast<std::uint32_t>(word);
}

constexpr std::uint64_t changesOf(std::uint64_t word) {
    return word >> 32;
}

static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "the pool must not fall back to a locked atomic");

}  // namespace

struct FBlockPool::Slot {
    std::atomic<void*> block { nullptr };
    std::atomic<std::uint32_t> next { noSlot };
};

FBlockPool::FBlockPool(int maxFree, int blockSize)
    : maxFree(maxFree > 0 ? maxFree : 0),
      blockSize(blockSize > 0 ? blockSize : 1),
      freeList(stackWord(0, noSlot)),
      spareSlots(stackWord(0, noSlot)) {
    if (this->maxFree == 0) return;
    slots = new Slot[static_cast<std::size_t>(this->maxFree)];
    for (int index = this->maxFree - 1; index >= 0; --index) push(spareSlots, static_cast<std::uint32_t>(index));
}

FBlockPool::~FBlockPool() {
    for (std::uint32_t index = pop(freeList); index != noSlot; index = pop(freeList)) {
        FAllocator::deallocate(slots[index].block.load(std::memory_order_relaxed));
    }
    delete[] slots;
}

std::uint32_t FBlockPool::pop(std::atomic<std::uint64_t>& stack) {
    std::uint64_t top = stack.load(std::memory_order_acquire);
    for (;;) {
        const std::uint32_t index = indexOf(top);
        if (index == noSlot) return noSlot;
        // The slot may be taken and pushed again meanwhile; the change count
        // then differs and the exchange below fails.
        const std::uint32_t next = slots[index].next.load(std::memory_order_relaxed);
        if (stack.compare_exchange_weak(top, stackWord(changesOf(top) + 1, next), std::memory_order_acq_rel,
                                        std::memory_order_acquire)) {
            return index;
        }
    }
}

void FBlockPool::push(std::atomic<std::uint64_t>& stack, std::uint32_t index) {
    std::uint64_t top = stack.load(std::memory_order_relaxed);
    do {
        slots[index].next.store(indexOf(top), std::memory_order_relaxed);
    } while (!stack.compare_exchange_weak(top, stackWord(changesOf(top) + 1, index), std::memory_order_release,
                                          std::memory_order_relaxed));
}

void* FBlockPool::get() {
    const std::uint32_t index = pop(freeList);
    if (index == noSlot) return FAllocator::allocate(static_cast<std::size_t>(blockSize));
    void* block = slots[index].block.exchange(nullptr, std::memory_order_relaxed);
    freeCount.fetch_sub(1, std::memory_order_relaxed);
    push(spareSlots, index);
    assert(block != nullptr);
    return block;
}

void FBlockPool::put(void* block) {
    if (block == nullptr) return;
    const std::uint32_t index = pop(spareSlots);
    if (index == noSlot) {
        FAllocator::deallocate(block);
        return;
    }
    slots[index].block.store(block, std::memory_order_relaxed);
    freeCount.fetch_add(1, std::memory_order_relaxed);
    push(freeList, index);
}
