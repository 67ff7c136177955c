#include "gui/controls/UKnob.h"
#include "gui/values/UValueReset.h"

#include "collect/FClass.h"
#include "gui/application/UController.h"
#include "gui/controls/UPressTracker.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UIntValue.h"
#include "storage/FDefaultPool.h"

#include <cmath>
#include <numbers>

TARVEX_DEFINE_CLASS(UKnob, UControl, 0)

namespace {

constexpr double knobPi = std::numbers::pi;
// The sweep from the minimum to the maximum.
constexpr double knobSweep = 3.0 * knobPi / 2.0;

UValue* knobRangedValue(int initial, int minimum, int maximum) {
    auto* value = new UIntValue(minimum, maximum);
    value->setValue(initial);
    return value;
}

// The direction of a point seen from the centre, anticlockwise from straight right.
double knobDirection(const UPoint& point, int radius) {
    return std::atan2(static_cast<double>(radius - point.y), static_cast<double>(point.x - radius));
}

}  // namespace

UKnob::UKnob(const URect& frame, std::uint32_t style, int initial, int minimum, int maximum)
    : UControl(frame, nullptr, knobRangedValue(initial, minimum, maximum)) {
    getValueObject()->release();
    setUp(style);
}

UKnob::UKnob(const URect& frame, std::uint32_t style, UValue* value) : UControl(frame, nullptr, value) {
    setUp(style);
}

void UKnob::setUp(std::uint32_t newStyle) {
    radius = getFrame().getWidth() / 2;
    indicatorPosition = UPoint(-1, -1);
    const UValue* value = getValueObject();
    defaultValue = (value->getMax() - value->getMin()) / 2 + value->getMin();
    style = newStyle;
}

int UKnob::getMode() {
    std::int32_t mode = modeCircular;
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) defaults->readInt(modeSection, modeKey, mode);
    return mode;
}

int UKnob::rangeOf() const {
    const UValue* value = getValueObject();
    return value->getMax() - value->getMin();
}

// ---- Geometry ------------------------------------------------------------------------

void UKnob::getIndicatorPoint(UPoint& out) const {
    const int range = rangeOf();
    if (range == 0) return;
    const UValue* value = getValueObject();
    const double angle = (value->getValue() - value->getMin()) * (knobSweep / range) + minimumAngle;
    out.x = static_cast<int>(radius + radius * std::sin(angle));
    out.y = static_cast<int>(radius - radius * std::cos(angle));
}

int UKnob::valueAtPoint(const UPoint& point) const {
    const UValue* value = getValueObject();
    const int dy = radius - point.y;
    const int dx = point.x - radius;
    double e = 0.0;
    if (dy != 0) {
        e = -std::atan(static_cast<double>(dx) / dy);
    } else {
        e = dx > 0 ? -knobPi / 2 : knobPi / 2;
    }
    double d = e + knobPi / 2;
    if (dy < 0) d += knobPi;
    const double g = d / (2 * knobPi);
    if (g > 0.625 && g < 0.875) return g < 0.75 ? value->getMin() : value->getMax();
    const double f = g >= 0.875 ? g - 0.875 : g + 0.125;
    const double range = rangeOf();
    return value->getMin() + static_cast<int>(range - range * f * 4.0 / 3.0);
}

double UKnob::getLinearScale(bool fine) const {
    return rangeOf() * (1.0 / (fine ? finePixels : coarsePixels));
}

// ---- Drawing -------------------------------------------------------------------------

bool UKnob::drawSubviews(const URect&) {
    UDrawPort port(this);
    drawBackground(port, false);
    UPoint end = indicatorPosition;
    getIndicatorPoint(end);
    drawIndicator(port, end, false);
    return true;
}

bool UKnob::redrawRect(const URect& rect) {
    if (!isVisible()) return true;
    if (isUpdateDeferred()) return invalidateRect(rect);
    UDrawPort port(this);
    redrawBackground(port, true);
    UPoint end = indicatorPosition;
    getIndicatorPoint(end);
    drawIndicator(port, end, true);
    return true;
}

void UKnob::redrawBackground(UDrawPort& port, bool partial) {
    drawBackground(port, partial);
}

void UKnob::drawBackground(UDrawPort& port, bool) {
    UScheme* scheme = getScheme();
    if (!scheme) return;
    URect face(getWidth(), getHeight());
    port.setPen(scheme->getPen(facePen));
    port.frameOval(face);
    face.inset(1);
    port.setBrush(scheme->getBrush(faceBrush));
    port.fillOval(face);
}

void UKnob::drawIndicator(UDrawPort& port, const UPoint& end, bool) {
    const UPoint centre(getWidth() / 2, getHeight() / 2);
    port.setPenColorIndex(indicatorShadowColor);
    port.moveTo(UPoint(end.x - 1, end.y));
    port.lineTo(UPoint(centre.x - 1, centre.y));
    port.setPenColorIndex(indicatorLightColor);
    port.moveTo(UPoint(end.x, end.y - 1));
    port.lineTo(UPoint(centre.x, centre.y - 1));
}

// ---- Mouse ---------------------------------------------------------------------------

void UKnob::resetToDefault() {
    userResetValue(getValueObject(), defaultValue);
}

bool UKnob::mouseDown(const UPoint& point) {
    UValue* value = getValueObject();
    if (!value->isEnabled()) return true;
    UController* controller = UController::get();
    const int modifiers = controller ? controller->pollModifiers() : 0;
    if (modifiers & UController::controlBit) {
        resetToDefault();
        return true;
    }
    // The tracker keeps knob and window alive for the loop and ends it when
    // the window closes, so a value's client may close the window mid-turn.
    UPressTracker tracker(this);
    value->lockUserEdit();
    value->userSetValue(value->getValue());
    turn(tracker, point, modifiers);
    value->unlockUserEdit();
    value->userSetValue(value->getValue());
    return true;
}

void UKnob::turn(UPressTracker& tracker, const UPoint& press, int modifiers) {
    UValue* value = getValueObject();
    const int mode = getMode();
    bool linear = mode == modeLinear;
    bool relative = mode == modeRelative;
    bool fine = modifiers & UController::shiftBit;
    if (modifiers & UController::altBit) {
        linear = !linear;
    } else if (fine) {
        relative = mode == modeCircular;
    }
    int v = value->getValue();
    double scale = getLinearScale(fine);
    int start = v;
    UPoint anchor = press;
    const int half = rangeOf() / 2;
    int m = relative ? v : valueAtPoint(press);
    double cosine = 1.0;
    double sine = 0.0;
    bool first = true;
    UPoint previous;
    do {
        const UPoint p = tracker.getMouse();
        if (!first && p.equals(previous)) continue;
        int l = v;
        if (linear) {
            const bool shift = tracker.getModifiers() & UController::shiftBit;
            if (shift != fine) {
                fine = shift;
                scale = getLinearScale(fine);
                start = v;
                anchor = p;
            }
            l = static_cast<int>(((p.x - anchor.x) + (anchor.y - p.y)) * scale) + start;
            l = value->constrain(l);
        } else {
            if (relative && first) {
                UPoint end = indicatorPosition;
                getIndicatorPoint(end);
                const double angle = knobDirection(end, radius) - knobDirection(p, radius);
                cosine = std::cos(angle);
                sine = std::sin(angle);
            } else if (relative) {
                const double dx = p.x - radius;
                const double dy = radius - p.y;
                const UPoint rotated(static_cast<int>(radius + dx * cosine - dy * sine),
                                     static_cast<int>(radius - (dx * sine + dy * cosine)));
                l = valueAtPoint(rotated);
            } else {
                l = valueAtPoint(p);
            }
            if (m - l > half) {
                l = value->getMax();
            } else if (l - m > half) {
                l = value->getMin();
            } else {
                m = l;
            }
        }
        if (l != v) {
            value->userSetValue(l);
            v = l;
        }
        previous = p;
        first = false;
    } while (tracker.waitAndPaint());
}
