#include "gui/controls/UJoyPad.h"
#include "gui/values/UValueReset.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "gui/application/UController.h"
#include "gui/controls/UPressTracker.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UValue.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(UJoyPad, UControl, 0)

namespace {

// Half the range, without the minimum.
int halfRange(const UValue* value) {
    return (value->getMax() - value->getMin()) / 2;
}

}  // namespace

UJoyPad::UJoyPad(const URect& frame, UValue* horizontal, UValue* vertical, std::uint32_t style)
    : UControl(frame, nullptr, nullptr), style(style), horizontal(horizontal), vertical(vertical) {
    for (UValue* value : { horizontal, vertical }) {
        value->retain();
        value->addDependent(this);
    }
    drawnX = horizontal->getNormalized();
    drawnY = vertical->getNormalized();
    defaultX = halfRange(horizontal);
    defaultY = halfRange(vertical);
    initialize();
}

UJoyPad::~UJoyPad() {
    for (UValue* value : { horizontal, vertical }) {
        if (!value) continue;
        value->removeDependent(this);
        value->release();
    }
}

bool UJoyPad::initialize() {
    handleSize = defaultHandleSize;
    updateClientRect();
    setWantsFocus(true);
    return true;
}

void UJoyPad::updateClientRect() {
    URect client(getFrame().getWidth(), getFrame().getHeight());
    if (style & framed) client.inset(frameInset);
    setClientRectField(client);
}

void UJoyPad::getHandleRect(URect& out, float x, float y) const {
    out.left = static_cast<int>(static_cast<float>(getWidth() - handleSize) * x);
    out.right = out.left + handleSize + 1;
    out.top = static_cast<int>(static_cast<float>(getHeight() - handleSize) * y);
    out.bottom = out.top + handleSize + 1;
}

bool UJoyPad::drawSubviews(const URect& updateRect) {
    if (!horizontal) return true;
    UDrawPort port(this);
    drawBackground(port, updateRect, false);
    drawnX = horizontal->getNormalized();
    drawnY = vertical->getNormalized();
    URect handle;
    getHandleRect(handle, drawnX, drawnY);
    drawHandle(port, handle, false);
    return true;
}

bool UJoyPad::drawContent(const URect&) {
    UScheme* scheme = getScheme();
    if (!(style & framed) || !scheme) return true;
    UDrawPort port(this);
    port.enterFrameCoordinates();
    URect whole;
    getFrameBounds(whole);
    port.setBrush(scheme->getBrush(backgroundColor));
    port.fillRect(whole);
    scheme->drawElement(&port, whole, frameElement, nullptr);
    return true;
}

void UJoyPad::drawBackground(UDrawPort& port, const URect& rect, bool) {
    if (UScheme* scheme = getScheme()) {
        port.setBrush(UBrush(scheme->getColor(backgroundColor)));
        port.fillRect(rect);
    }
}

void UJoyPad::drawHandle(UDrawPort& port, const URect& handle, bool) {
    UScheme* scheme = getScheme();
    if (!scheme) return;
    URect face = handle;
    face.inset(1);
    port.setBrush(scheme->getBrush(handleBrush));
    port.fillRect(face);
    scheme->drawElement(&port, face, handleElement, nullptr);
}

bool UJoyPad::redrawRect(const URect& rect) {
    if (!isVisible() || !horizontal) return true;
    if (isUpdateDeferred()) return invalidateRect(rect);
    URect old;
    URect now;
    getHandleRect(old, drawnX, drawnY);
    const float x = horizontal->getNormalized();
    const float y = vertical->getNormalized();
    getHandleRect(now, x, y);
    if (old.equals(now) || old.isEmpty()) return true;
    UDrawPort port(this);
    drawBackground(port, old, true);
    drawHandle(port, now, true);
    drawnX = x;
    drawnY = y;
    return true;
}

void UJoyPad::update(CmObject* sender, FChangeMessage message) {
    UControl::update(sender, message);
    if (sender && (sender == horizontal || sender == vertical)) redrawRect(URect(getWidth(), getHeight()));
}

void UJoyPad::resetToDefaults() {
    userResetValue(horizontal, defaultX);
    userResetValue(vertical, defaultY);
}

bool UJoyPad::mouseDown(const UPoint& point) {
    if (!horizontal) return true;
    UController* controller = UController::get();
    if (controller && (controller->pollModifiers() & UController::controlBit)) {
        resetToDefaults();
        return true;
    }
    const int half = handleSize / 2;
    const int spanX = getWidth() - handleSize;
    const int spanY = getHeight() - handleSize;
    const double scaleX = spanX > 0 ? static_cast<double>(horizontal->getMax() - horizontal->getMin()) / spanX : 0;
    const double scaleY = spanY > 0 ? static_cast<double>(vertical->getMax() - vertical->getMin()) / spanY : 0;
    UPressTracker tracker(this);
    for (UValue* value : { horizontal, vertical }) {
        value->lockUserEdit();
        value->userSetValue(value->getValue());
    }
    double lastX = horizontal->getValue() - horizontal->getMin();
    double lastY = vertical->getValue() - vertical->getMin();
    UPoint pointer = point;
    do {
        const double x = (pointer.x - half) * scaleX;
        const double y = (pointer.y - half) * scaleY;
        if (spanX > 0 && x != lastX) {
            horizontal->userSetValue(horizontal->getMin() + static_cast<int>(x));
            lastX = x;
        }
        if (spanY > 0 && y != lastY) {
            vertical->userSetValue(vertical->getMin() + static_cast<int>(y));
            lastY = y;
        }
        if (!tracker.waitAndPaint()) break;
        pointer = tracker.getMouse();
    } while (true);
    for (UValue* value : { horizontal, vertical }) {
        value->unlockUserEdit();
        value->userSetValue(value->getValue());
    }
    return true;
}

void UJoyPad::nudge(UValue* value, float delta) {
    value->lockUserEdit();
    value->userSetValue(value->getValue());
    value->setNormalized(std::clamp(value->getNormalized() + delta, 0.0f, 1.0f));
    value->userSetValue(value->getValue());
    value->unlockUserEdit();
}

int UJoyPad::handleMessage(FMessage* message) {
    if (!message->isNamed(wheelMessage) || !horizontal) return UControl::handleMessage(message);
    UController* controller = UController::get();
    const int modifiers = controller ? controller->pollModifiers() : 0;
    const float step = (modifiers & UController::shiftBit) ? fineWheelStep : wheelStep;
    const float delta = -static_cast<float>(message->getIntAttribute(distanceAttribute)) * step;
    nudge((modifiers & UController::controlBit) ? vertical : horizontal, delta);
    return 1;
}
