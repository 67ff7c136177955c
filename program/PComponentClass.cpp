#include "program/PComponentClass.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(PComponentClass, FShared, 0)

int PComponentClass::compare(const CmObject* other) const {
    if (!other || !other->isKindOf("PComponentClass")) return 1;
    return name.compare(static_cast<const PComponentClass*>(other)->name);
}
