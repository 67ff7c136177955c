#pragma once

// The memory of queued parameter events: players make and drop them on
// several threads many times a second, so released items wait on a free list
// (up to a bound) for the next event instead of going back to the heap.

#include "collect/FLock.h"

#include <cstddef>

class PParamEventPool {
public:
    // Items kept on the free list at most; more go back to the heap.
    static constexpr int maximumFree { 2000 };

    explicit PParamEventPool(std::size_t itemSize) : itemSize(itemSize) { }
    PParamEventPool(const PParamEventPool&) = delete;
    PParamEventPool& operator=(const PParamEventPool&) = delete;
    ~PParamEventPool();

    // An item of the pool's size, from the free list when it holds one.
    void* allocate();
    void release(void* item);
    int getFreeCount() const;

private:
    struct FreeItem {
        FreeItem* next { nullptr };
    };

    mutable FLock lock;
    std::size_t itemSize { 0 };
    FreeItem* freeList { nullptr };
    int freeCount { 0 };
};
