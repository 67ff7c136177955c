#include "collect/FIDSet.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(FIDSet, CmObject, 0)

CmObject* FIDSet::clone() const {
    return new FIDSet(*this);
}

FIDSet& FIDSet::receiverIds() {
    static FIDSet source(firstReceiverId);
    return source;
}
