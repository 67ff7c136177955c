#include "collect/FThreadShared.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(FThreadShared, CmObject, 0)

CmObject* FThreadShared::clone() const {
    return new FThreadShared;
}

int FThreadShared::release() {
    // acq_rel: the deleting thread must see every write other owners made before releasing.
    const int before = refCount.fetch_sub(1, std::memory_order_acq_rel);
    if (before == 1) {
        delete this;
        return 0;
    }
    return before;
}
