#include "collect/GModel.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(GModel, FShared, 0)

CmObject* GModel::clone() const { return new GModel(*this); }

CmObject* GModel::openWindow(int) { return nullptr; }

CmText GModel::getDisplayName() const { return CmText(getClassName()); }
