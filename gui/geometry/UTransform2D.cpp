#include "gui/geometry/UTransform2D.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(UTransform2D, CmObject, 0)

CmObject* UTransform2D::clone() const {
    return new UTransform2D(*this);
}
