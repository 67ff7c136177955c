#pragma once

// The general heap operations for objects shared between threads; the heap
// is thread-safe, so they are FAllocator's own.

#include "collect/FAllocator.h"

class FSharedAllocator : public FAllocator {
    TARVEX_CLASS(FSharedAllocator)
};
