#include "audiocd/PCDPlayBar.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "engine/MCurveMath.h"
#include "gui/application/UController.h"
#include "gui/controls/UPressTracker.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/geometry/UPolygon.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTimeScaleView.h"
#include "transport/TTimeDomain.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(PCDPlayBar, UView, 0)

PCDPlayBar::PCDPlayBar() = default;

PCDPlayBar::PCDPlayBar(const URect& frame, CmObject* newOwner) : UView(frame, nullptr), owner(newOwner) {
    setWantsFocus(true);
}

PCDPlayBar::~PCDPlayBar() {
    dropRuler();
}

int PCDPlayBar::contentWidth() const {
    return std::max(0, getWidth() - 2 * inset);
}

int PCDPlayBar::contentHeight() const {
    return std::max(0, getHeight() - 2 * inset);
}

// ---- State ------------------------------------------------------------------------------------

void PCDPlayBar::setRange(float newFrom, float newTo, bool notify) {
    if (newFrom == from && newTo == to) return;
    from = newFrom;
    to = newTo;
    redraw();
    if (notify && owner) owner->update(this, rangeChanged);
}

void PCDPlayBar::setPosition(float p) {
    if (p < 0.0F) p = -1.0F;
    if (p != position && isPlayMode()) {
        redrawPositionColumn(position);
        redrawPositionColumn(p);
    }
    position = p;
}

void PCDPlayBar::redrawPositionColumn(float p) {
    if (p < 0.0F) return;
    const int x = inset + static_cast<int>(p * static_cast<float>(contentWidth()));
    invalidateRect(URect(x, inset, x + positionWidth, inset + contentHeight()));
}

void PCDPlayBar::setDuration(float seconds) {
    if (seconds == duration) return;
    duration = seconds;
    if (seconds <= 0.0F) {
        dropRuler();
        redraw();
        return;
    }
    const URect content(inset, inset, inset + contentWidth(), inset + contentHeight());
    if (!ruler) {
        ruler = new PTimeScaleView(content, 0, nullptr, nullptr);
        rulerScale = new PTimeScale();
        rulerScale->setTimeLinear();
        rulerScale->setDisplayDomain(TTimeDomain::secondsDomain);
        ruler->setTimeScale(rulerScale);
        addSubview(ruler);
    }
    const int width = std::max(1, contentWidth());
    rulerScale->setRangeStart(TTime(TTimeDomain::secondsDomain, 0.0));
    rulerScale->setRangeEnd(TTime(TTimeDomain::secondsDomain, seconds));
    rulerScale->setZoom(static_cast<double>(seconds) / width);
    redraw();
}

void PCDPlayBar::dropRuler() {
    if (ruler) {
        if (removeSubview(ruler)) ruler->release();
        ruler = nullptr;
    }
    if (rulerScale) {
        rulerScale->release();
        rulerScale = nullptr;
    }
}

void PCDPlayBar::setPlayMode(bool on) {
    if (on == isPlayMode()) return;
    if (on) {
        state |= playModeFlag;
        position = -1.0F;
    } else {
        state &= ~playModeFlag;
    }
    redraw();
}

bool PCDPlayBar::setEnabled(bool on) {
    const bool was = !isDisabled();
    const bool result = UView::setEnabled(on);
    if (was != on) redraw();
    return result;
}

// ---- Drawing ----------------------------------------------------------------------------------

bool PCDPlayBar::drawSubviews(const URect& updateRect) {
    UScheme* scheme = getScheme();
    {
        UDrawPort port(this);
        URect whole;
        getBounds(whole);
        port.setBrush(getBackgroundBrush());
        port.fillRect(whole);
        if (scheme) scheme->drawSunkenBox(&port, whole);
    }
    if (isDisabled()) return true;
    if (duration > 0.0F) UView::drawSubviews(updateRect);
    UDrawPort port(this);
    drawRange(port);
    if (isPlayMode() && position >= 0.0F) {
        invertPosition(port, static_cast<int>(position * static_cast<float>(contentWidth())));
    }
    return true;
}

void PCDPlayBar::drawRange(UDrawPort& port) const {
    const int w = contentWidth();
    const int h = contentHeight();
    const int left = inset;
    const int top = inset;
    const int bottom = top + h;
    const int fromX = left + static_cast<int>(from * static_cast<float>(w));
    const int toX = left + static_cast<int>(to * static_cast<float>(w));
    if (UScheme* scheme = getScheme()) port.setBrush(scheme->getBrush(outsideRangeColour));
    if (fromX > left) port.fillRect(URect(left, top, fromX, bottom));
    if (toX < left + w) port.fillRect(URect(toX, top, left + w, bottom));
    const int d = h / 4;
    port.setBrush(UBrush(UColor(UColor::Named::black)));
    UPolygon fromMarker;
    fromMarker.moveTo(UPoint(fromX - d, top));
    fromMarker.addPoint(UPoint(fromX + d, top));
    fromMarker.addPoint(UPoint(fromX, bottom));
    port.fillPolygon(fromMarker);
    UPolygon toMarker;
    toMarker.moveTo(UPoint(toX, top));
    toMarker.addPoint(UPoint(toX + d, bottom));
    toMarker.addPoint(UPoint(toX - d, bottom));
    port.fillPolygon(toMarker);
}

void PCDPlayBar::invertPosition(UDrawPort& port, int x) const {
    port.invertRect(URect(inset + x, inset, inset + x + positionWidth, inset + contentHeight()));
}

// ---- Mouse ------------------------------------------------------------------------------------

int PCDPlayBar::contentX(const UPoint& point) const {
    return std::clamp(point.x - inset, 0, contentWidth());
}

bool PCDPlayBar::mouseDown(const UPoint& point) {
    if (isDisabled()) return true;
    state |= trackingFlag;
    const int w = contentWidth();
    const double x = point.x - inset;
    const double near = contentHeight() / 2.0;
    if (isNearlyEqual(x, from * static_cast<double>(w), near)) {
        state |= dragFromFlag;
        dragMarker(true);
    } else if (isNearlyEqual(x, to * static_cast<double>(w), near)) {
        state |= dragToFlag;
        dragMarker(false);
    } else {
        pickPosition(contentX(point));
    }
    state &= ~(dragFromFlag | dragToFlag | trackingFlag);
    redraw();
    return true;
}

void PCDPlayBar::pickPosition(int x) {
    const int w = contentWidth();
    URect area(-pickSlack, -pickSlack, getWidth() + pickSlack, getHeight() + pickSlack);
    int shown = -1;
    bool inside = true;
    UPressTracker tracker(this);
    auto show = [&](int column) {
        UDrawPort port(this);
        if (shown >= 0) invertPosition(port, shown);
        if (column >= 0) invertPosition(port, column);
        shown = column;
    };
    show(x);
    while (tracker.processMessage()) {
        const UPoint mouse = tracker.getMouse();
        inside = area.contains(mouse);
        show(inside ? contentX(mouse) : -1);
    }
    if (tracker.isWindowGone()) return;
    const UPoint last = tracker.getMouse();
    inside = area.contains(last);
    show(-1);
    if (!inside || w <= 0) return;
    FMessage* restart = new FMessage(restartMessage);
    restart->addFloatAttribute(positionAttribute, static_cast<float>(contentX(last)) / static_cast<float>(w));
    sendRestart(restart);
}

void PCDPlayBar::dragMarker(bool fromMarker) {
    const int w = contentWidth();
    if (w <= 0) return;
    const float width = static_cast<float>(w);
    int x = 0;
    UPressTracker tracker(this);
    auto follow = [&](const UPoint& mouse) {
        x = contentX(mouse);
        if (fromMarker) {
            x = std::min(x, w - markerGap);
            const float newFrom = static_cast<float>(x) / width;
            setRange(newFrom, std::max(to, static_cast<float>(x + markerGap) / width), true);
        } else {
            x = std::max(x, markerGap);
            const float newTo = static_cast<float>(x) / width;
            setRange(std::min(from, static_cast<float>(x - markerGap) / width), newTo, true);
        }
    };
    while (tracker.processMessage()) follow(tracker.getMouse());
    if (tracker.isWindowGone()) return;
    follow(tracker.getMouse());
    UController* controller = UController::get();
    const int modifiers = controller ? controller->pollModifiers() : 0;
    if (!(modifiers & (UController::shiftBit | UController::altBit | UController::controlBit))) return;
    FMessage* restart = new FMessage(restartMessage);
    restart->addFloatAttribute(positionAttribute, static_cast<float>(x) / width);
    restart->addIntAttribute(fromMarker ? playFromAttribute : playToAttribute, 1);
    sendRestart(restart);
}

void PCDPlayBar::sendRestart(FMessage* message) {
    if (!owner) {
        message->release();
        return;
    }
    if (directRestart) {
        owner->handleMessage(message);
        message->release();
        return;
    }
    if (FMessenger* messenger = FMessenger::getGlobal()) {
        messenger->post(owner, message);
    } else {
        message->release();
    }
}
