#pragma once

// The general heap operations where callers expect locking; the heap locks
// itself, so they are FAllocator's own.

#include "collect/FAllocator.h"

class FLockedAllocator : public FAllocator {
    TARVEX_CLASS(FLockedAllocator)
};
