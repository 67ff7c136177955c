#include "gui/controls/USwitch.h"

#include "collect/FClass.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPen.h"
#include "gui/resources/UBitmap.h"
#include "gui/values/UValue.h"
#include "gui/windows/UWindow.h"
#include "platform/win/WindowSystem.h"

TARVEX_DEFINE_CLASS(USwitch, UControl, 0)

namespace {

constexpr std::uint32_t pollMilliseconds { 10 };

}  // namespace

USwitch::USwitch() = default;

USwitch::USwitch(const URect& frame, UBitmap* bitmap, std::uint16_t style) : USwitch(frame, nullptr, bitmap, style) {
}

USwitch::USwitch(const URect& frame, UValue* value, UBitmap* given, std::uint16_t style)
    : UControl(frame, nullptr, valueOrSwitch(value)), style(style) {
    if (!value) getValueObject()->release();
    initializeSwitch(given);
}

USwitch::~USwitch() {
    if (bitmap) bitmap->release();
}

void USwitch::initializeSwitch(UBitmap* given) {
    if (!given) return;
    bitmap = given;
    bitmap->retain();
    const int frames = (getMode() == momentary || getMode() == momentaryQuiet) ? 2 : 4;
    const URect& frame = getFrame();
    setFrame(URect(frame.left, frame.top, frame.left + bitmap->getWidth(), frame.top + bitmap->getHeight() / frames),
             false);
}

bool USwitch::isAtMaximum() const {
    return getValueObject()->getValue() >= getValueObject()->getMax();
}

int USwitch::getFrameHeight() const {
    if (!bitmap) return 0;
    switch (getMode()) {
    case momentary:
    case momentaryQuiet: return bitmap->getHeight() / 2;
    case toggle:
    case setOn: return bitmap->getHeight() / 4;
    case multiState: return getValueObject()->getMax() > 0 ? bitmap->getHeight() / getValueObject()->getMax() : 0;
    default: return smallFrameHeight;
    }
}

int USwitch::getFrameIndex() const {
    const int pressed = isHilited() ? 1 : 0;
    switch (getMode()) {
    case momentary:
    case momentaryQuiet: return (isAtMaximum() || pressed) ? 1 : 0;
    case toggle:
    case setOn: return pressed + 2 * (isAtMaximum() ? 1 : 0);
    case multiState: return 2 * getValueObject()->getValue() + pressed;
    default: return pressed;
    }
}

void USwitch::drawStripFrame(UDrawDevice& port) {
    if (!bitmap) return;
    const int top = getFrameIndex() * getFrameHeight();
    port.drawBitmapInRect(bitmap, URect(0, top, getWidth(), top + getHeight()), URect(getWidth(), getHeight()),
                          bitmapCopyMode);
}

bool USwitch::drawSubviews(const URect&) {
    if (!bitmap) return true;
    UDrawPort port(this);
    drawStripFrame(port);
    if (hasFocus()) drawFocusMark(true);
    return true;
}

bool USwitch::redrawRect(const URect& rect) {
    if (!isVisible()) return true;
    if (isUpdateDeferred()) {
        invalidateRect(rect);
        return true;
    }
    if (bitmap && bitmap->getTransparentColor()) {
        invalidateRect(rect);
        if (UWindow* window = getWindow()) {
            if (win::WindowSystem* system = win::WindowSystem::get()) system->updateWindow(window->getHandle());
        }
        return true;
    }
    drawSubviews(rect);
    return true;
}

void USwitch::redrawNow() {
    redrawRect(URect(getWidth(), getHeight()));
}

void USwitch::drawFocusMark(bool on) {
    if (!getValueObject()->isEnabled()) return;
    if (!on) {
        redrawNow();
        return;
    }
    UDrawPort port(this);
    URect mark(3, 3, getWidth() - 4, getHeight() - 4);
    if (isHilited() || getValueObject()->getValue() != 0) mark.offset(1, 1);
    UPen dots { UColor(focusColor) };
    dots.setStyle(UPen::styleDotted);
    port.setPen(dots);
    port.frameRect(mark);
}

void USwitch::setPressed(bool on) {
    if (isHilited() == on) return;
    setHilited(on);
    redrawNow();
}

bool USwitch::trackPress() {
    UController* controller = UController::get();
    win::WindowSystem* system = win::WindowSystem::get();
    setPressed(true);
    bool inside = true;
    while (controller && system && controller->getMouseButtons() != 0) {
        system->waitForInput(pollMilliseconds);
        UPoint at;
        getMousePosition(at);
        inside = containsClientPoint(at);
        setPressed(inside);
        controller->flushPaint();
    }
    setHilited(false);
    if (!inside) redrawNow();
    return inside;
}

void USwitch::waitWhileHeld() {
    UController* controller = UController::get();
    win::WindowSystem* system = win::WindowSystem::get();
    while (controller && system && controller->getMouseButtons() != 0) {
        system->waitForInput(pollMilliseconds);
        controller->flushPaint();
    }
}

void USwitch::pause(std::uint32_t milliseconds) {
    if (win::WindowSystem* system = win::WindowSystem::get()) system->sleep(milliseconds);
    if (UController* controller = UController::get()) controller->flushPaint();
}

void USwitch::toggleValue(bool keyPulse) {
    UValue* value = getValueObject();
    const bool touch = style & touchBracket;
    if (touch) {
        value->lockUserEdit();
        value->userSetValue(value->getValue());
    }
    value->userSetValue(value->getValue() < value->getMax() ? value->getMax() : value->getMin());
    if (!touch) return;
    redrawNow();
    if (keyPulse) {
        pause(pulseMilliseconds);
    } else {
        waitWhileHeld();
    }
    value->unlockUserEdit();
    value->userSetValue(value->getValue());
}

void USwitch::pressMomentary(bool keyPulse) {
    UValue* value = getValueObject();
    const bool touch = style & touchBracket;
    setPressed(true);
    if (touch) value->lockUserEdit();
    value->userSetValue(value->getMax());
    if (keyPulse) {
        pause(pulseMilliseconds);
    } else {
        waitWhileHeld();
    }
    if (touch) value->unlockUserEdit();
    if (getMode() == momentaryQuiet) {
        value->setValue(value->getMin());
    } else {
        value->userSetValue(value->getMin());
    }
    setHilited(false);
    redrawNow();
}

bool USwitch::mouseDown(const UPoint&) {
    if (!getValueObject()->isEnabled()) return true;
    retain();
    const bool act = (style & noTracking) || trackPress();
    if (act) {
        switch (getMode()) {
        case toggle: toggleValue(false); break;
        case setOn: getValueObject()->userSetValue(getValueObject()->getMax()); break;
        default: pressMomentary(false); break;
        }
    }
    release();
    return true;
}

bool USwitch::keyDown(const UKeyCode& key) {
    if (key.getCode() != UKeyCode::codeReturn) return false;
    if (!getValueObject()->isEnabled()) return true;
    retain();
    if (getMode() == toggle) {
        toggleValue(true);
    } else if (getMode() < multiState) {
        pressMomentary(true);
    }
    release();
    return true;
}
