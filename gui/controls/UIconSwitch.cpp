#include "gui/controls/UIconSwitch.h"

#include "collect/FClass.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/resources/UBitmap.h"
#include "gui/values/UValue.h"

TARVEX_DEFINE_CLASS(UIconSwitch, USwitch, 0)

UIconSwitch::UIconSwitch(const URect& frame, UBitmap* bitmap, UBitmap* icon, std::uint16_t style, UValue* value)
    : USwitch(frame, value, bitmap, style), icon(icon) {
    if (icon) icon->retain();
}

UIconSwitch::~UIconSwitch() {
    if (icon) icon->release();
}

bool UIconSwitch::drawSubviews(const URect& updateRect) {
    USwitch::drawSubviews(updateRect);
    if (!icon || !getValueObject()->isEnabled()) return true;
    UDrawPort port(this);
    const int left = (getWidth() - icon->getWidth()) / 2;
    const int top = (getHeight() - icon->getHeight()) / 2;
    port.drawBitmapInRect(icon, icon->getBounds(), URect(left, top, left + icon->getWidth(), top + icon->getHeight()),
                          iconDrawMode);
    return true;
}

void UIconSwitch::setIcon(UBitmap* newIcon) {
    if (newIcon == icon) return;
    if (newIcon) newIcon->retain();
    if (icon) icon->release();
    icon = newIcon;
    invalidate();
}
