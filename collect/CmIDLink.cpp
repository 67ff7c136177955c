#include "collect/CmIDLink.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(CmIDLink, CmObject, 0)

CmObject* CmIDLink::clone() const {
    return new CmIDLink(*this);
}
