#include "collect/GModel.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(GModel, FShared, 0)

CmObject* GModel::clone() const {
    return new GModel(*this);
}

CmObject* GModel::openWindow(int) {
    return nullptr;
}

CmText GModel::getDisplayName() const {
    return CmText(getClassName());
}

bool GModel::readFrom(FArchive* archive) {
    return archive->readText(name) && archive->getError() == 0;
}

bool GModel::writeTo(FArchive* archive) const {
    return archive->writeText(name) && archive->getError() == 0;
}
