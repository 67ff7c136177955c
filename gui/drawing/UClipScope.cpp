#include "gui/drawing/UClipScope.h"

#include "gui/drawing/UDrawPort.h"

#include <algorithm>

namespace {

// URect::intersect with the other rectangle's edges.
void narrow(URect& rect, int left, int top, int right, int bottom) {
    rect.left = std::max(rect.left, left);
    rect.top = std::max(rect.top, top);
    rect.right = std::min(rect.right, right);
    rect.bottom = std::min(rect.bottom, bottom);
    if (rect.bottom < rect.top) rect.bottom = rect.top;
    if (rect.right < rect.left) rect.right = rect.left;
}

}  // namespace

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
    // Moved by the origin in plain numbers, without point and rectangle objects made for it: a
    // lane opens several scopes for each event it draws.
    const int dx = transform.toDeviceX(0);
    const int dy = transform.toDeviceY(0);
    const URect& own = port.getClip();
    device->getClipRect(&saved);
    narrow(saved, own.left + dx, own.top + dy, own.right + dx, own.bottom + dy);
    URect narrowed(rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy);
    narrow(narrowed, saved.left, saved.top, saved.right, saved.bottom);
    device->setClipRect(narrowed);
}

UClipScope::~UClipScope() {
    if (onDevice) {
        port.getDevice()->setClipRect(saved);
    } else {
        port.setClipRect(saved);
    }
}
