#include "gui/geometry/UTransform2D.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(UTransform2D, CmObject, 0)

CmObject* UTransform2D::clone() const {
    return new UTransform2D(*this);
}

URect UTransform2D::toDevice(const URect& rect) const {
    return { toDeviceX(rect.left), toDeviceY(rect.top), toDeviceX(rect.right), toDeviceY(rect.bottom) };
}

URect UTransform2D::fromDevice(const URect& rect) const {
    return { fromDeviceX(rect.left), fromDeviceY(rect.top), fromDeviceX(rect.right), fromDeviceY(rect.bottom) };
}
