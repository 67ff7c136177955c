#include "collect/CmILink.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(CmILink, CmObject, 0)

CmObject* CmILink::clone() const {
    return new CmILink(*this);
}
