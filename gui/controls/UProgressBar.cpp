#include "gui/controls/UProgressBar.h"

#include "collect/FClass.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UOffscreen.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UProgressIntValue.h"
#include "gui/windows/UWindow.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(UProgressBar, UControl, 0)

UProgressBar::UProgressBar(const URect& frame, std::uint32_t flags)
    : UControl(frame, nullptr, new UProgressIntValue(0, 1)), flags(flags) {
    // The value made here is held by the bar alone.
    getValueObject()->release();
    updateClientRect();
}

void UProgressBar::updateClientRect() {
    URect client(getFrame().getWidth(), getFrame().getHeight());
    if (flags & sunkenBorder) client.inset(borderWidth);
    setClientRectField(client);
}

void UProgressBar::setFlags(std::uint32_t newFlags) {
    flags = newFlags;
    updateClientRect();
    invalidateFrame();
}

void UProgressBar::setText(const char* newText) {
    text.assign(newText ? newText : "");
    if (isInWindow()) redrawRect(URect(getWidth(), getHeight()));
}

float UProgressBar::getShownFraction() const {
    const UValue* value = getValueObject();
    if (value->getMax() == value->getMin() || !value->isEnabled()) return -1.0f;
    return value->getNormalized();
}

void UProgressBar::getShownText(CmText& out) const {
    out.assign(text.getChars() ? text.getChars() : "");
    const float fraction = getShownFraction();
    if (fraction < 0) {
        out.assign("");
        return;
    }
    if (flags & noPercentage) return;
    char percentage[32];
    std::snprintf(percentage, sizeof percentage, text.isEmpty() ? percentageFormat : percentageAfterTextFormat,
                  static_cast<int>(fraction * 100.0f));
    out.append(percentage);
}

void UProgressBar::paint(UDrawPort& port) {
    UScheme* scheme = getScheme();
    if (!scheme) return;
    const URect client(getWidth(), getHeight());
    CmText shown;
    getShownText(shown);
    scheme->drawLevelBar(&port, client, getShownFraction(), shown.isEmpty() ? nullptr : shown.getChars());
}

bool UProgressBar::drawContent(const URect&) {
    UScheme* scheme = getScheme();
    if (!(flags & sunkenBorder) || !scheme) return true;
    UDrawPort port(this);
    port.enterFrameCoordinates();
    URect border;
    getFrameBounds(border);
    scheme->drawBevel(&port, border, false);
    return true;
}

bool UProgressBar::drawSubviews(const URect&) {
    UDrawPort port(this);
    paint(port);
    return true;
}

bool UProgressBar::redrawRect(const URect& rect) {
    if (!isVisible()) return true;
    if (isUpdateDeferred()) return invalidateRect(rect);
    if (paintOffscreen()) return true;
    UDrawPort port(this);
    paint(port);
    return true;
}

// The bar is drawn whole into the buffer and copied in one step, so the
// filled part never flickers through the background.
bool UProgressBar::paintOffscreen() {
    UWindow* window = getWindow();
    if (!window) return false;
    UOffscreen offscreen(this, URect(getWidth(), getHeight()));
    if (!offscreen.prepare()) return false;
    {
        UDrawPort port(this);
        paint(port);
    }
    return offscreen.copyToWindow(window);
}
