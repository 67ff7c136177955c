#pragma once

// The framework's general heap operations, under a class of their own.

#include "collect/CmObject.h"

#include <cstddef>

class FAllocator : public CmObject {
    TARVEX_CLASS(FAllocator)

    // A block of that many bytes, or null.
    static void* allocate(std::size_t size);
    static void* reallocate(void* block, std::size_t size);
    // Returns the block to the heap; always true.
    static bool deallocate(void* block);
};
