#include "gui/geometry/UPoint.h"

#include "collect/FClass.h"
#include "gui/geometry/URect.h"

TARVEX_DEFINE_CLASS(UPoint, CmObject, 0)

CmObject* UPoint::clone() const {
    return new UPoint(*this);
}

bool UPoint::isInRect(const URect& rect) const {
    return rect.contains(*this);
}

bool UPoint::clampToRect(const URect& rect) {
    rect.clampPoint(this);
    return true;
}
