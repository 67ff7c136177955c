#include "gui/controls/UTextSwitch.h"

#include "collect/FClass.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPhysicalDrawDevice.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextMeasure.h"
#include "gui/values/UValue.h"

TARVEX_DEFINE_CLASS(UTextSwitch, USwitch, 0)

namespace {

UFont switchFont() {
    UFont font;
    if (const UScheme* scheme = UScheme::getCurrent()) font = scheme->getFont(UTextSwitch::fontIndex);
    font.setColor(UColor(UTextSwitch::textColor));
    return font;
}

}  // namespace

UTextSwitch::UTextSwitch() : font(switchFont()) {
}

UTextSwitch::UTextSwitch(const URect& frame, UBitmap* bitmap, const char* text, std::uint16_t style, UValue* value)
    : USwitch(frame, value, bitmap, style), font(switchFont()) {
    UView::setTitle(text);
    sizeToFitSubviews(-1, -1);
}

bool UTextSwitch::isDown() const {
    if (getMode() == toggle || getMode() == setOn) return isAtMaximum() != isHilited();
    return isAtMaximum() || isHilited();
}

bool UTextSwitch::drawSubviews(const URect& updateRect) {
    UDrawPort port(this);
    const URect client(getWidth(), getHeight());
    const UScheme* scheme = UScheme::getCurrent();
    if (getBitmap()) {
        drawStripFrame(port);
    } else if (scheme) {
        port.setBrush(scheme->getBrush(faceBrushIndex));
        port.fillRect(client);
        UScheme::getCurrent()->drawElement(&port, client, isDown() ? pressedElement : raisedElement, nullptr);
        if (hasFocus()) drawFocusMark(true);
    }
    const bool enabled = getValueObject()->isEnabled();
    if (!enabled && !(getStyle() & textWhenDisabled)) return true;
    URect place = client;
    place.offset(textOffset.x, textOffset.y);
    if ((getMode() == momentary || getMode() == momentaryQuiet) && isDown()) place.offset(1, 1);
    UFont shown = font;
    shown.setTextMode(0);
    if (!enabled && scheme) shown.setColor(scheme->getColor(disabledColorIndex));
    port.setFont(shown);
    const int flags = (textOffset.x != 0 ? UPhysicalDrawDevice::alignLeft : 0) |
                      (textOffset.y != 0 ? UPhysicalDrawDevice::alignTop : 0);
    port.drawTextInRect(getTitle().getChars(), place, flags, 0);
    (void)updateRect;
    return true;
}

bool UTextSwitch::setTitle(const char* text) {
    const bool differs = getTitle().compareChars(text ? text : "") != 0;
    USwitch::setTitle(text);
    if (differs) redrawNow();
    return true;
}

void UTextSwitch::sizeToFitSubviews(int, int) {
    if (getBitmap() || getTitle().isEmpty()) return;
    const int needed = measureTextWidth(font, getTitle().getChars()) + titlePadding;
    URect rect = getFrame();
    const int grow = needed - rect.getWidth();
    if (grow <= 0) return;
    const std::uint32_t sizing = getAutosizeFlags() & (AutosizeKeepLeft | AutosizeFollowRight);
    if (sizing == AutosizeKeepLeft) {
        rect.right += grow;
    } else if (sizing == AutosizeFollowRight) {
        rect.left -= grow;
    } else {
        rect.left -= grow / 2;
        rect.right = rect.left + needed;
    }
    setFrameInSuperview(rect);
}
