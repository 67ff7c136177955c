#include "collect/FObjectEntry.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(FObjectEntry, CmObject, 0)

bool FObjectEntry::isEqual(const CmObject* other) const {
    return other != nullptr && other->isKindOf("FObjectEntry") &&
           static_cast<const FObjectEntry*>(other)->object == object;
}
