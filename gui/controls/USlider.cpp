#include "gui/controls/USlider.h"
#include "gui/values/UValueReset.h"

#include "collect/FClass.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/controls/UPressTracker.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UIntValue.h"
#include "storage/FDefaultPool.h"

#include <algorithm>
#include <cmath>

TARVEX_DEFINE_CLASS(USlider, UControl, 0)

namespace {

UValue* rangedValue(int initial, int minimum, int maximum) {
    auto* value = new UIntValue(minimum, maximum);
    value->setValue(initial);
    return value;
}

bool isVerticalStyle(std::uint32_t style) {
    const std::uint32_t low = style & USlider::orientationMask;
    return low == 1 || low == 2 || low == 4;
}

}  // namespace

USlider::USlider(const URect& frame, std::uint32_t style, int initial, int minimum, int maximum)
    : UControl(frame, nullptr, rangedValue(initial, minimum, maximum)), style(style) {
    getValueObject()->release();
    initialize();
}

USlider::USlider(const URect& frame, std::uint32_t style, UValue* value)
    : UControl(frame, nullptr, value), style(style) {
    initialize();
}

bool USlider::initialize() {
    thumbSize = (style & smallThumbBits) ? smallThumb : largeThumb;
    updateClientRect();
    const UValue* value = getValueObject();
    defaultValue = (value->getMax() - value->getMin()) / 2 + value->getMin();
    drawnPosition = 0.0f;
    return true;
}

int USlider::getMode() {
    std::int32_t mode = modeJump;
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) defaults->readInt(modeSection, modeKey, mode);
    return mode;
}

bool USlider::isVertical() const {
    return isVerticalStyle(style);
}

int USlider::getTravel() const {
    return (isVertical() ? getHeight() : getWidth()) - thumbSize;
}

bool USlider::hasMinimumAtTop() const {
    return (style & minimumAtTop) ||
           (getValueObject()->getKind() == UValue::kindReversed && !(style & standardOrientation));
}

bool USlider::hasMinimumAtRight() const {
    return getValueObject()->getKind() == UValue::kindReversed && !(style & standardOrientation);
}

void USlider::updateClientRect() {
    URect client(getFrame().getWidth(), getFrame().getHeight());
    if (style & framed) client.inset(frameInset);
    setClientRectField(client);
}

void USlider::getThumbRect(URect& out, float position) const {
    const float travel = static_cast<float>(getTravel());
    if (isVertical()) {
        const float d = hasMinimumAtTop() ? travel * position : travel - travel * position;
        const int top = static_cast<int>(std::floor(d));
        out = URect(0, top, getWidth(), top + thumbSize);
    } else {
        const float d = hasMinimumAtRight() ? travel - travel * position : travel * position;
        const int left = static_cast<int>(std::floor(d));
        out = URect(left, 0, left + thumbSize, getHeight());
    }
}

bool USlider::didAppear(UView* superview) {
    const UValue* value = getValueObject();
    drawnPosition = value->isEnabled() ? value->getNormalized() : noThumb;
    return UControl::didAppear(superview);
}

// ---- Drawing ---------------------------------------------------------------------------

bool USlider::drawContent(const URect&) {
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

bool USlider::drawSubviews(const URect& updateRect) {
    UDrawPort port(this);
    drawBackground(port, updateRect, false);
    const UValue* value = getValueObject();
    if (!value->isEnabled()) return true;
    if (drawnPosition < 0) drawnPosition = value->getNormalized();
    URect thumb;
    getThumbRect(thumb, drawnPosition);
    drawThumb(port, thumb, false);
    return true;
}

void USlider::drawBackground(UDrawPort& port, const URect& rect, bool) {
    UScheme* scheme = getScheme();
    if (!scheme) return;
    port.setBrush(UBrush(scheme->getColor(backgroundColor)));
    port.fillRect(rect);
    port.setClipRect(rect);
    URect groove(getWidth(), getHeight());
    if (isVertical()) {
        groove.insetXY(getWidth() / 2 - 1, thumbSize / 2);
    } else {
        groove.insetXY(thumbSize / 2, getHeight() / 2 - 1);
    }
    scheme->drawBevel(&port, groove, false);
    port.setClipRect(URect(getWidth(), getHeight()));
}

void USlider::drawThumb(UDrawPort& port, const URect& thumb, bool) {
    UScheme* scheme = getScheme();
    if (!scheme) return;
    port.setBrush(scheme->getBrush(thumbBrush));
    port.fillRect(thumb);
    scheme->drawElement(&port, thumb, thumbElement, nullptr);
    URect grip = thumb;
    grip.inset(2);
    grip.right -= 1;
    grip.bottom -= 1;
    const int pairs = (thumbSize - 2) / 3;
    for (int i = 0; i < pairs; ++i) {
        for (int shade = 0; shade < 2; ++shade) {
            port.setPen(scheme->getPen(shade == 0 ? gripLightPen : gripDarkPen));
            const int at = 3 * i + shade;
            if (isVertical()) {
                port.moveTo(UPoint(grip.left, grip.top + at));
                port.lineTo(UPoint(grip.right, grip.top + at));
            } else {
                port.moveTo(UPoint(grip.left + at, grip.top));
                port.lineTo(UPoint(grip.left + at, grip.bottom));
            }
        }
    }
}

URect USlider::uncoveredPart(URect old, const URect& now) const {
    const bool before = isVertical() ? old.top < now.top : old.left < now.left;
    if (!before || !old.intersects(now)) return old;
    if (isVertical()) {
        old.bottom = now.top;
    } else {
        old.right = now.left;
    }
    return old;
}

bool USlider::redrawRect(const URect& rect) {
    if (!isVisible()) return true;
    const UValue* value = getValueObject();
    if (isUpdateDeferred()) {
        if (value->isEnabled()) drawnPosition = value->getNormalized();
        return invalidateRect(rect);
    }
    UDrawPort port(this);
    if (!value->isEnabled()) {
        drawnPosition = noThumb;
        drawBackground(port, rect, true);
        return true;
    }
    const float position = value->getNormalized();
    URect now;
    getThumbRect(now, position);
    if (drawnPosition < 0) {
        drawThumb(port, now, true);
    } else {
        URect old;
        getThumbRect(old, drawnPosition);
        if (!old.equals(now)) {
            const URect part = uncoveredPart(old, now);
            if (!part.isEmpty()) {
                drawBackground(port, part, true);
                drawThumb(port, now, true);
            }
        }
    }
    drawnPosition = position;
    return true;
}

// ---- Mouse and keys --------------------------------------------------------------------

void USlider::resetToDefault() {
    userResetValue(getValueObject(), defaultValue);
}

bool USlider::mouseDown(const UPoint& point) {
    UValue* value = getValueObject();
    if (!value->isEnabled()) return true;
    UController* controller = UController::get();
    const int modifiers = controller ? controller->pollModifiers() : 0;
    if (modifiers & UController::controlBit) {
        resetToDefault();
        return true;
    }
    URect thumb;
    getThumbRect(thumb, value->getNormalized());
    const bool onThumb = thumb.contains(point);
    const bool alt = modifiers & UController::altBit;
    const int mode = getMode();
    if (mode == modeTouch && !alt && thumbSize > touchableThumb && !onThumb) return true;
    int grab = 0;
    if (isVertical()) {
        grab = onThumb ? point.y - thumb.top : thumbSize / 2;
    } else {
        grab = onThumb ? point.x - thumb.left : thumbSize / 2 - 1;
    }
    UPressTracker tracker(this);
    value->lockUserEdit();
    value->userSetValue(value->getValue());
    if (mode == modeRamp && !alt && !onThumb) {
        ramp(tracker, point, grab);
    } else {
        follow(tracker, grab);
    }
    value->unlockUserEdit();
    value->userSetValue(value->getValue());
    return true;
}

void USlider::ramp(UPressTracker& tracker, const UPoint& press, int grab) {
    UValue* value = getValueObject();
    const int minimum = value->getMin();
    int step = std::max(1, (value->getMax() - minimum) / rampDivisor);
    URect thumb;
    getThumbRect(thumb, value->getNormalized());
    // Up or right is +1 on the screen's axis.
    const bool forward = isVertical() ? press.y < thumb.top : press.x >= thumb.right;
    const bool towardsMinimum = isVertical() ? (forward == hasMinimumAtTop()) : (forward == hasMinimumAtRight());
    if (towardsMinimum) step = -step;
    int offset = value->getValue() - minimum;
    UPoint pointer = press;
    int steps = 0;
    std::uint32_t last = 0;
    do {
        const std::uint32_t now = tracker.now();
        const std::uint32_t wait = steps == 1 ? firstRepeat : repeat;
        if (steps > 0 && now - last <= wait) continue;
        const int centre = isVertical() ? thumb.bottom - grab : thumb.left + grab;
        const int at = isVertical() ? pointer.y : pointer.x;
        const bool reached =
            isVertical() ? (forward ? at > centre : at <= centre) : (forward ? at < centre : at >= centre);
        if (reached) break;
        offset += (tracker.getModifiers() & UController::shiftBit) ? step : coarseRampFactor * step;
        value->userSetValue(minimum + offset);
        pointer = tracker.getMouse();
        getThumbRect(thumb, value->getNormalized());
        last = now;
        ++steps;
    } while (tracker.waitAndPaint());
}

int USlider::offsetAt(const UPoint& point, int grab) const {
    const UValue* value = getValueObject();
    const std::int64_t range = value->getMax() - value->getMin();
    const std::int64_t travel = getTravel();
    const bool reversed = value->getKind() == UValue::kindReversed;
    if (isVertical()) {
        const std::int64_t y = point.y;
        if (style & minimumAtTop) return static_cast<int>((y - grab) * range / travel);
        if (style & standardOrientation) return static_cast<int>((travel + grab - y) * range / travel);
        if (reversed) return static_cast<int>((y - grab + 1) * range / travel);
        return static_cast<int>((travel + grab - y) * range / travel);
    }
    const double w =
        static_cast<double>(point.x - grab) / static_cast<double>(travel) * 2.0 * static_cast<double>(range) + 1.0;
    const auto half = static_cast<std::int64_t>(w) / 2;
    return static_cast<int>(reversed && !(style & standardOrientation) ? range - half : half);
}

void USlider::follow(UPressTracker& tracker, int grab) {
    UValue* value = getValueObject();
    if (getTravel() <= 0) {
        while (tracker.waitAndPaint()) { }
        return;
    }
    const int minimum = value->getMin();
    int anchor = value->getValue() - minimum;
    int last = anchor;
    do {
        const int under = offsetAt(tracker.getMouse(), grab);
        const bool fine = tracker.getModifiers() & UController::shiftBit;
        const int target = fine ? anchor + (under - anchor) / fineDivisor : under;
        const int constrained = value->constrain(target + minimum) - minimum;
        if (!fine) anchor = constrained;
        if (constrained != last) {
            value->userSetValue(constrained + minimum);
            last = constrained;
        }
    } while (tracker.waitAndPaint());
}

bool USlider::keyDown(const UKeyCode& key) {
    UValue* value = getValueObject();
    if (!value->isEnabled()) return true;
    if (!(getFlags() & WantFocus)) return false;
    switch (key.getCode()) {
    case UKeyCode::codeSpace: value->userSetValue(defaultValue); return true;
    case UKeyCode::codeEnd: value->userSetValue(value->getMin()); return true;
    case UKeyCode::codeHome: value->userSetValue(value->getMax()); return true;
    case UKeyCode::codeLeft:
    case UKeyCode::codeDown: value->stepDown(); return true;
    case UKeyCode::codeUp:
    case UKeyCode::codeRight: value->stepUp(); return true;
    case UKeyCode::codePageUp:
        for (int i = 0; i < pageSteps; ++i) value->stepUp();
        return true;
    case UKeyCode::codePageDown:
        for (int i = 0; i < pageSteps; ++i) value->stepDown();
        return true;
    default: return false;
    }
}
