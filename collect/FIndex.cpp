#include "collect/FIndex.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(FIndex, CmObject, 0)

CmObject* FIndex::clone() const {
    return new FIndex(*this);
}
