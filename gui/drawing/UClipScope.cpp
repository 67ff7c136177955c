#include "gui/drawing/UClipScope.h"

#include "gui/drawing/UDrawPort.h"

// A port that only moves its coordinates keeps every overlap where it was, so the narrowing is
// done on the device's rectangles: the device sees the clips it would see through the port's
// own calls, without the clip being taken to the port's coordinates and back for every event.
// A scaled port's coordinates do not come back whole from the device's, so it goes the long way.
UClipScope::UClipScope(UDrawPort& port, const URect& rect) : port(port) {
    UDrawDevice* device = port.getDevice();
    const UTransform2D& transform = port.getTransform();
    onDevice = device && transform.getScaleX() == 1 && transform.getScaleY() == 1;
    if (!onDevice) {
        port.getClipRect(&saved);
        URect narrowed = rect;
        narrowed.intersect(saved);
        port.setClipRect(narrowed);
        return;
    }
    const UPoint origin = transform.getOffset();
    URect own = port.getClip();
    own.offsetByPoint(origin);
    device->getClipRect(&saved);
    saved.intersect(own);
    URect narrowed = rect;
    narrowed.offsetByPoint(origin);
    narrowed.intersect(saved);
    device->setClipRect(narrowed);
}

UClipScope::~UClipScope() {
    if (onDevice) {
        port.getDevice()->setClipRect(saved);
    } else {
        port.setClipRect(saved);
    }
}
