#include "collect/FShared.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(FShared, CmObject, 0)

CmObject* FShared::clone() const {
    return new FShared;
}

int FShared::release() {
    const int remaining = --refCount;
    if (remaining == 0) delete this;
    return remaining;
}
