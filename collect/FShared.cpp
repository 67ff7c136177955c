#include "collect/FShared.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(FShared, CmObject, 0)

CmObject* FShared::clone() const {
    return new FShared;
}

int FShared::release() {
    // Acquire and release: what other owners wrote happens before the delete.
    const int remaining = refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (remaining == 0) delete this;
    return remaining;
}
