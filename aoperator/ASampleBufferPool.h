#pragma once

// The free list every node buffer and the graph's shared buffers come from: blocks of one
// size, reused across reconfigurations; a request of another size drops the list.

#include "collect/FLock.h"

#include <cstdint>

class ASampleBufferPool {
public:
    static void create();
    static void destroy();
    static bool exists();
    // n floats behind an 8-byte header; null only when memory runs out.
    static float* allocateSamples(int n);
    static void freeSamples(float* samples);
    // Blocks on the list now.
    static int freeCount();

private:
    struct Header {
        Header* next { nullptr };
        std::int32_t size { 0 };
    };
    static Header* headerOf(float* samples);
    static void dropList();

    static FLock* lock;
    static std::int32_t listSize;
    static std::int32_t count;
    static Header* head;
};
