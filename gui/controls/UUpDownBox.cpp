#include "gui/controls/UUpDownBox.h"

#include "collect/FClass.h"
#include "gui/controls/UPressTracker.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/geometry/UPolygon.h"
#include "gui/values/UValue.h"

TARVEX_DEFINE_CLASS(UUpDownBox, UControl, 0)

namespace {

// A short line, end point excluded.
void line(UDrawPort& port, int x0, int y0, int x1, int y1) {
    port.moveTo(UPoint(x0, y0));
    port.lineTo(UPoint(x1, y1));
}

UPoint centreOf(const URect& r) {
    return UPoint(r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2);
}

}  // namespace

UUpDownBox::UUpDownBox(const URect& frame, std::uint32_t style, UValue* value)
    : UControl(frame, nullptr, value), style(style) {
}

void UUpDownBox::stepDown() {
    getValueObject()->stepDown();
}

void UUpDownBox::stepUp() {
    getValueObject()->stepUp();
}

void UUpDownBox::getHalves(URect& a, URect& b) const {
    const int w = getWidth();
    const int h = getHeight();
    if (style & stacked) {
        a = URect(0, 0, w, h / 2);
        b = URect(0, h / 2, w, h);
    } else {
        a = URect(0, 0, w / 2, h);
        b = URect(w / 2, 0, w, h);
    }
}

UUpDownBox::Half UUpDownBox::halfAt(const UPoint& point) const {
    URect a;
    URect b;
    getHalves(a, b);
    if (a.contains(point)) return (style & stacked) ? up : down;
    if (b.contains(point)) return (style & stacked) ? down : up;
    return none;
}

bool UUpDownBox::drawSubviews(const URect&) {
    if (style & invisible) return true;
    UDrawPort port(this);
    if (hasTwoButtons()) {
        drawTwoButtons(port);
    } else {
        drawSingleButton(port);
    }
    return true;
}

void UUpDownBox::drawTwoButtons(UDrawPort& port) {
    UScheme* scheme = getScheme();
    if (!scheme) return;
    URect a;
    URect b;
    getHalves(a, b);
    for (const URect& half : { a, b }) {
        port.setBrush(scheme->getBrush(faceBrush));
        port.fillRect(half);
        scheme->drawElement(&port, half, raisedElement, nullptr);
    }
    port.setPen(scheme->getPen(arrowIndex));
    const UPoint p = centreOf(a);
    const int x = p.x;
    const int y = p.y;
    const int u = centreOf(b).x - 1;
    const int v = centreOf(b).y;
    if (style & stacked) {
        line(port, x - 1, y - 1, x, y - 1);
        line(port, x - 2, y, x + 1, y);
        line(port, x - 3, y + 1, x + 2, y + 1);
        line(port, u - 2, v - 1, u + 3, v - 1);
        line(port, u - 1, v, u + 2, v);
        line(port, u, v + 1, u + 1, v + 1);
    } else {
        line(port, x - 1, y - 1, x - 1, y);
        line(port, x, y - 2, x, y + 1);
        line(port, x + 1, y - 3, x + 1, y + 2);
        line(port, u - 1, v - 3, u - 1, v + 2);
        line(port, u, v - 2, u, v + 1);
        line(port, u + 1, v - 1, u + 1, v);
    }
}

void UUpDownBox::singleArrow(UPolygon& out) const {
    const int b = getWidth() / 5;
    const int c = getHeight() / 5;
    if (style & pointsUp) {
        out.moveTo(UPoint(b, 0));
        out.addPoint(UPoint(2 * b, c));
        out.addPoint(UPoint(0, c));
    } else if (style & pointsDown) {
        out.moveTo(UPoint(b, c));
        out.addPoint(UPoint(2 * b, 0));
        out.addPoint(UPoint(0, 0));
    } else if (style & pointsLeft) {
        out.moveTo(UPoint(0, c));
        out.addPoint(UPoint(b, 0));
        out.addPoint(UPoint(b, 2 * c));
    } else {
        out.moveTo(UPoint(0, 0));
        out.addPoint(UPoint(b, c));
        out.addPoint(UPoint(0, 2 * c));
    }
}

void UUpDownBox::drawSingleButton(UDrawPort& port) {
    UScheme* scheme = getScheme();
    if (!scheme) return;
    const URect client(getWidth(), getHeight());
    const bool on = getValueObject()->getValue() != 0;
    port.setBrush(scheme->getBrush(faceBrush));
    port.fillRect(client);
    scheme->drawElement(&port, client, on ? pressedElement : raisedElement, nullptr);
    UPolygon arrow;
    singleArrow(arrow);
    const URect bounds = arrow.getBounds();
    // Centred, one pixel right when pressed, one pixel up when not.
    int dx = (client.getWidth() - bounds.getWidth()) / 2 - bounds.left;
    int dy = (client.getHeight() - bounds.getHeight()) / 2 - bounds.top;
    if (on) {
        dx += 1;
    } else {
        dy -= 1;
    }
    arrow.offset(dx, dy);
    port.setBrush(scheme->getBrush(arrowIndex));
    port.fillPolygon(arrow);
    port.setPen(scheme->getPen(arrowIndex));
    port.framePolygon(arrow);
}

void UUpDownBox::drawHeld(Half half) {
    UScheme* scheme = getScheme();
    if (!scheme) return;
    UDrawPort port(this);
    if (!hasTwoButtons()) {
        drawSingleButton(port);
        scheme->drawElement(&port, URect(getWidth(), getHeight()), heldElement, nullptr);
        return;
    }
    drawTwoButtons(port);
    if (half == none) return;
    URect a;
    URect b;
    getHalves(a, b);
    const bool inA = (half == up) == static_cast<bool>(style & stacked);
    scheme->drawElement(&port, inA ? a : b, heldElement, nullptr);
}

bool UUpDownBox::redrawRect(const URect& rect) {
    if (style & invisible) return true;
    return UControl::redrawRect(rect);
}

bool UUpDownBox::mouseDown(const UPoint&) {
    if (hasTwoButtons()) {
        trackTwoButtons();
    } else {
        trackSingleButton();
    }
    return true;
}

void UUpDownBox::trackTwoButtons() {
    UPressTracker tracker(this);
    std::uint32_t delay = firstDelay;
    std::uint32_t due = tracker.now();
    Half drawn = none;
    do {
        const Half half = halfAt(tracker.getMouse());
        if (!(style & invisible) && half != drawn) {
            drawHeld(half);
            drawn = half;
        }
        const std::uint32_t now = tracker.now();
        if (static_cast<std::int32_t>(now - due) >= 0) {
            if (half == up) stepUp();
            if (half == down) stepDown();
            due = now + delay;
            delay -= 1;
            if (delay < shortenBelow) delay = repeat;
        }
    } while (tracker.waitAndPaint());
    if (!(style & invisible)) invalidate();
}

void UUpDownBox::trackSingleButton() {
    UValue* value = getValueObject();
    UPressTracker tracker(this);
    if (!(style & invisible)) drawHeld(up);
    value->userSetValue(value->getMax());
    const std::uint32_t start = tracker.now();
    std::uint32_t nextPulse = start + firstPulse;
    while (tracker.waitAndPaint()) {
        if (!(style & pulsing) || static_cast<std::int32_t>(tracker.now() - nextPulse) < 0) continue;
        value->userSetValue(value->getMin());
        value->userSetValue(value->getMax());
        nextPulse += repeat;
    }
    value->userSetValue(value->getMin());
}
