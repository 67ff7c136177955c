#pragma once

// Recycles fixed-size blocks for classes that make and drop many small
// objects at a high rate, also from the audio and MIDI threads: get and put
// take no lock (lock-free stacks), so they never block those threads. Blocks
// are reused last in, first out; only an empty pool's get and a full pool's
// put reach the heap.

#include <atomic>
#include <cstdint>

class FBlockPool {
public:
    // Keeps at most maxFree blocks of blockSize bytes.
    FBlockPool(int maxFree, int blockSize);
    // Returns the blocks kept to the heap.
    ~FBlockPool();
    FBlockPool(const FBlockPool&) = delete;
    FBlockPool& operator=(const FBlockPool&) = delete;

    // A block of blockSize bytes: the one put back last, else a new one from
    // the heap; null when the heap refuses.
    void* get();
    // Keeps the block, or frees it when the pool already keeps maxFree.
    void put(void* block);

    int getMaxFree() const { return maxFree; }
    int getBlockSize() const { return blockSize; }
    int getFreeCount() const { return freeCount.load(std::memory_order_relaxed); }

private:
    struct Slot;

    std::uint32_t pop(std::atomic<std::uint64_t>& stack);
    void push(std::atomic<std::uint64_t>& stack, std::uint32_t index);

    int maxFree { 0 };
    int blockSize { 0 };
    std::atomic<int> freeCount { 0 };
    // Each stack word holds a slot index in its low half and a change count in
    // its high half, so that a slot taken and put back between another
    // thread's read and its exchange makes that exchange fail (the ABA case).
    std::atomic<std::uint64_t> freeList;
    std::atomic<std::uint64_t> spareSlots;
    // One slot per block the pool may keep, made once: the links live here,
    // not in the blocks, so no thread ever reads a block another thread owns.
    Slot* slots { nullptr };
};
