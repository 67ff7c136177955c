#include "gui/geometry/UTransform.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(UTransform, CmObject, 0)

CmObject* UTransform::clone() const {
    return new UTransform(*this);
}

float UTransform::transformFloat(float value) const {
    return static_cast<float>(transform(static_cast<int>(value)));
}
