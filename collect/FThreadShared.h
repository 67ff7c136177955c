#pragma once

// An object shared between threads: like FShared, but the count changes atomically.

#include "collect/CmObject.h"

#include <atomic>

class FThreadShared : public CmObject {
    TARVEX_CLASS(FThreadShared)

    FThreadShared() = default;
    FThreadShared(const FThreadShared& other) : CmObject(other) { }
    FThreadShared& operator=(const FThreadShared&) { return *this; }

    CmObject* clone() const override;
    // Returns the count before the decrement, or 0 when this release deleted the object.
    int release() override;
    void retain() override { refCount.fetch_add(1, std::memory_order_relaxed); }
    int getRefCount() const override { return refCount.load(std::memory_order_acquire); }

private:
    std::atomic<int> refCount { 1 };
};
