#include "remote/PCommandDesc.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(PCommandDesc, CmObject, 0)

bool PCommandDesc::readFrom(FArchive* archive) {
    return archive->readText(category) && archive->readText(command);
}

bool PCommandDesc::writeTo(FArchive* archive) const {
    return archive->writeText(category) && archive->writeText(command);
}
