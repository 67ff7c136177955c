#pragma once

// An object shared by several owners: a new object has one reference, and the
// release that takes the count to zero deletes it. The count is atomic: some objects
// (a take's file, handed to the engine's writer thread) are retained and released on
// more than one thread.

#include "collect/CmObject.h"

#include <atomic>

class FShared : public CmObject {
    TARVEX_CLASS(FShared)

    FShared() = default;
    // A copy is a new object with one owner.
    FShared(const FShared& other) : CmObject(other) { }
    FShared& operator=(const FShared&) { return *this; }

    CmObject* clone() const override;
    // Returns the count after the decrement; 0 means the object is gone.
    int release() override;
    void retain() override { refCount.fetch_add(1, std::memory_order_relaxed); }
    int getRefCount() const override { return refCount.load(std::memory_order_relaxed); }

private:
    std::atomic<int> refCount { 1 };
};
