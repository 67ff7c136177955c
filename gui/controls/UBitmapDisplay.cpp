#include "gui/controls/UBitmapDisplay.h"

#include "collect/FClass.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/resources/UBitmap.h"

TARVEX_DEFINE_CLASS(UBitmapDisplay, UControl, 0)

UBitmapDisplay::UBitmapDisplay(const URect& frame, UValue* value, UBitmap* filmStrip)
    : UControl(frame, nullptr, value), filmStrip(filmStrip) {
}

URect UBitmapDisplay::sourceRect() {
    const int frames = getMax() - getMin() + 1;
    const int frameHeight = filmStrip && frames > 0 ? filmStrip->getHeight() / frames : 0;
    const int y = frameHeight * (getValue() - getMin());
    return URect(0, y, getWidth(), y + getHeight());
}

bool UBitmapDisplay::drawSubviews(const URect&) {
    if (!filmStrip) return true;
    UDrawPort port(this);
    port.drawBitmapInRect(filmStrip, sourceRect(), URect(getWidth(), getHeight()), transferMode);
    return true;
}

// Indicators follow the engine many times a second: they draw at once
// instead of waiting for the window's next paint.
bool UBitmapDisplay::redrawRect(const URect& rect) {
    if (!isVisible()) return false;
    if (isUpdateDeferred()) {
        invalidateRect(rect);
        return true;
    }
    return drawSubviews(rect);
}
