#include "gui/controls/UTextDisplay.h"

#include "collect/FClass.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPhysicalDrawDevice.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UStringValue.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(UTextDisplay, UControl, 0)

namespace {

UValue* valueOrText(UValue* value) {
    return value ? value : new UStringValue("");
}

}  // namespace

UTextDisplay::UTextDisplay(const URect& frame, std::uint16_t displayFlags, UValue* value, const char* title)
    : UControl(frame, title, valueOrText(value)), displayFlags(displayFlags) {
    if (!value) getValueObject()->release();
    if (const UScheme* scheme = getScheme()) {
        background = scheme->getBrush(backgroundIndex);
        font = scheme->getFont(textFontIndex);
        font.setColor(scheme->getColor(textColorIndex));
    }
    font.setTextMode(UFont::textModeOpaque);
}

void UTextDisplay::setFont(const UFont& newFont) {
    font = newFont;
    font.setTextMode(UFont::textModeOpaque);
}

void UTextDisplay::getText(CmText& out) const {
    const UValue* value = getValueObject();
    if (!value->isEnabled() && !(displayFlags & showDisabledText)) {
        out.assign("");
    } else if (!value->isDefined()) {
        out.assign(undefinedText);
    } else {
        value->toString(out);
    }
}

void UTextDisplay::drawText(UDrawPort& port, const URect& rect) {
    CmText text;
    getText(text);
    UFont shown = font;
    shown.setTextMode(0);
    if (!getValueObject()->isEnabled()) {
        if (const UScheme* scheme = getScheme()) shown.setColor(scheme->getColor(disabledColorIndex));
    }
    port.setFont(shown);
    const int across = alignment == alignLeft    ? UPhysicalDrawDevice::alignLeft
                       : alignment == alignRight ? UPhysicalDrawDevice::alignRight
                                                 : 0;
    port.drawTextInRect(text.getChars(), rect, across, textMargin);
}

void UTextDisplay::setLabelWidth(int pixels) {
    if (pixels < 0) pixels = defaultLabelWidth;
    labelWidth = std::max(0, std::min(pixels, getWidth() - labelMinTextWidth));
}

URect UTextDisplay::getTextRect() const {
    return URect(labelWidth, 0, getWidth(), getHeight());
}

// The label stands on the background of what holds the display, not in the field.
void UTextDisplay::drawLabel(UDrawPort& port) {
    const URect label(0, 0, labelWidth, getHeight());
    const UView* holder = getSuperview();
    port.setBrush(holder ? holder->getBackgroundBrush() : background);
    port.fillRect(label);
    UFont shown = font;
    shown.setTextMode(0);
    port.setFont(shown);
    port.drawTextInRect(getTitle().getChars(), label, UPhysicalDrawDevice::alignLeft, textMargin);
}

void UTextDisplay::paintText() {
    UDrawPort port(this);
    const URect text = getTextRect();
    if (labelWidth > 0) drawLabel(port);
    port.setBrush(background);
    port.fillRect(text);
    drawText(port, text);
}

bool UTextDisplay::drawSubviews(const URect& updateRect) {
    paintText();
    return UView::drawSubviews(updateRect);
}

bool UTextDisplay::redrawRect(const URect& rect) {
    if (!isVisible()) return true;
    if (isUpdateDeferred()) {
        invalidateRect(rect);
        return true;
    }
    paintText();
    return true;
}
