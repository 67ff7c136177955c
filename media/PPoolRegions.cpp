#include "media/PPoolRegions.h"

#include "collect/CmObject.h"

bool PPoolRegions::isRegion(const CmObject* object) {
    return object && object->isKindOf(regionClass);
}
