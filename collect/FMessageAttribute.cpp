#include "collect/FMessageAttribute.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(FMessageAttribute, CmObject, 0)

FMessageAttribute::~FMessageAttribute() {
    if (owned && value != 0) reinterpret_cast<CmObject*>(value)->destroy();
}

CmObject* FMessageAttribute::clone() const {
    return new FMessageAttribute(key, value, false);
}
