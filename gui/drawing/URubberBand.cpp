#include "gui/drawing/URubberBand.h"

#include "collect/FClass.h"
#include "gui/drawing/UDrawDevice.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPen.h"
#include "gui/views/UView.h"

#include <utility>

TARVEX_DEFINE_CLASS(URubberBand, FShared, 0)

URubberBand::URubberBand(UDrawDevice* device, const URect& rect, const UPoint& start, std::uint16_t mode)
    : device(device), rect(rect), grabOffset(start.minus(rect.getTopLeft())), mode(mode) {
    if (device) device->retain();
}

URubberBand::URubberBand(UView* view, const URect& rect, const UPoint& start, std::uint16_t mode)
    : view(view), rect(rect), grabOffset(start.minus(rect.getTopLeft())), mode(mode) {
}

URubberBand::URubberBand(const URubberBand& other)
    : FShared(other),
      device(other.device),
      view(other.view),
      rect(other.rect),
      limit(other.limit),
      grabOffset(other.grabOffset),
      lastPoint(other.lastPoint),
      mode(other.mode),
      drawn(other.drawn) {
    if (device) device->retain();
}

URubberBand::~URubberBand() {
    if (device) device->release();
}

void URubberBand::draw() {
    if (view) {
        UDrawPort port(view);
        drawOn(&port);
    } else if (device) {
        drawOn(device);
    }
}

void URubberBand::drawOn(UDrawDevice* target) {
    UPen pen(UColor::Named::black);
    pen.setMode(UPen::modeNotXor);
    pen.setWidth(1);
    target->setPen(pen);
    target->setBrushColorIndex(UColor::Named::white);
    if (mode & modeLine) {
        target->moveTo(rect.getTopLeft());
        target->lineTo({ rect.right, rect.bottom });
    } else {
        target->frameRect(rect);
    }
}

bool URubberBand::show() {
    draw();
    drawn = true;
    return true;
}

bool URubberBand::hide() {
    if (!drawn) return false;
    draw();
    drawn = false;
    return true;
}

bool URubberBand::track(const UPoint& point) {
    if (point.equals(lastPoint)) return drawn ? true : show();
    lastPoint = point;
    hide();
    if (mode & modeLine) {
        rect.right = point.x;
        rect.bottom = point.y;
    } else if (mode & modeMove) {
        UPoint topLeft = point.minus(grabOffset);
        if (topLeft.x < limit.left) topLeft.x = limit.left;
        if (topLeft.x + rect.getWidth() > limit.right) topLeft.x = limit.right - rect.getWidth();
        if (topLeft.y < limit.top) topLeft.y = limit.top;
        if (topLeft.y + rect.getHeight() > limit.bottom) topLeft.y = limit.bottom - rect.getHeight();
        rect.moveTo(topLeft);
    } else {
        followEdges(point);
    }
    return show();
}

void URubberBand::followEdges(const UPoint& point) {
    const bool crossing = mode & modeCrossing;
    bool crossedX = false;
    bool crossedY = false;
    // An edge dragged past the opposite one stops there, or with crossing
    // allowed the two edges trade places.
    auto follow = [crossing](int& edge, int value, int opposite, bool pastWhenGreater, bool& crossed) {
        edge = value;
        if (pastWhenGreater ? edge > opposite : edge < opposite) {
            if (crossing) {
                crossed = true;
            } else {
                edge = opposite;
            }
        }
    };
    if (mode & modeLeft) follow(rect.left, point.x, rect.right, true, crossedX);
    if (mode & modeRight) follow(rect.right, point.x, rect.left, false, crossedX);
    if (mode & modeTop) follow(rect.top, point.y, rect.bottom, true, crossedY);
    if (mode & modeBottom) follow(rect.bottom, point.y, rect.top, false, crossedY);
    if (crossedX) {
        std::swap(rect.left, rect.right);
        mode ^= (modeLeft | modeRight);
    }
    if (crossedY) {
        std::swap(rect.top, rect.bottom);
        mode ^= (modeTop | modeBottom);
    }
    rect.intersect(limit);
}
