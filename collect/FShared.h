#pragma once

// An object shared by several owners on one thread: a new object has one
// reference, and the release that takes the count to zero deletes it.

#include "collect/CmObject.h"

class FShared : public CmObject {
    TARVEX_CLASS(FShared)

    FShared() = default;
    // A copy is a new object with one owner.
    FShared(const FShared& other) : CmObject(other) { }
    FShared& operator=(const FShared&) { return *this; }

    CmObject* clone() const override;
    // Returns the count after the decrement; 0 means the object is gone.
    int release() override;
    void retain() override { ++refCount; }
    int getRefCount() const override { return refCount; }

private:
    int refCount { 1 };
};
