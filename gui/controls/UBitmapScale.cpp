#include "gui/controls/UBitmapScale.h"

#include "collect/FClass.h"
#include "gui/application/UController.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/resources/UBitmap.h"
#include "gui/values/UValue.h"
#include "platform/win/WindowSystem.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(UBitmapScale, UControl, 0)

namespace {

int bitmapWidth(UBitmap* bitmap) {
    return bitmap ? bitmap->getWidth() : 0;
}

int bitmapHeight(UBitmap* bitmap) {
    return bitmap ? bitmap->getHeight() : 0;
}

}  // namespace

UBitmapScale::UBitmapScale(const URect& frame, UValue* value, std::uint32_t flags, UBitmap* lit, UBitmap* unlit,
                           const UPoint& unlitOffset)
    : UControl(frame, nullptr, value), lit(lit), unlit(unlit), unlitOffset(unlitOffset), flags(flags) {
}

UBitmapScale::UBitmapScale(const URect& frame, UValue* value, UValue* peakValue, std::uint32_t flags, UBitmap* lit,
                           UBitmap* unlit, const UPoint& unlitOffset)
    : UBitmapScale(frame, value, flags, lit, unlit, unlitOffset) {
    this->peakValue = peakValue;
    if (peakValue) peakValue->addDependent(this);
}

UBitmapScale::~UBitmapScale() {
    if (peakValue) peakValue->removeDependent(this);
}

void UBitmapScale::update(CmObject* sender, FChangeMessage message) {
    UControl::update(sender, message);
    if (!peakValue || sender != peakValue) return;
    if (message == UValue::valueChanged) {
        redrawRect(URect(getWidth(), getHeight()));
    } else if (message == UValue::valueDestroyed) {
        peakValue->removeDependent(this);
        peakValue = nullptr;
    }
}

URect UBitmapScale::litRect() const {
    const int width = bitmapWidth(lit);
    const int height = bitmapHeight(lit);
    const float n = getValueObject() ? getValueObject()->getNormalized() : 0.0f;
    URect rect(width, height);
    if (flags & vertical)
        rect.top = height - static_cast<int>(n * height);
    else
        rect.right = static_cast<int>(n * width);
    return rect;
}

URect UBitmapScale::unlitRect(const URect& litPart) const {
    if (flags & vertical) return URect(0, 0, bitmapWidth(lit), litPart.top);
    return URect(litPart.right, 0, getWidth(), bitmapHeight(lit));
}

URect UBitmapScale::peakRect() const {
    if (!peakValue || peakValue->getValue() == 0) return URect();
    const int width = bitmapWidth(lit);
    const int height = bitmapHeight(lit);
    const float p = peakValue->getNormalized();
    if (flags & vertical) {
        const int top = height - static_cast<int>(p * height);
        return URect(0, top, width, std::min(top + peakMarkerSize, height));
    }
    const int left = static_cast<int>(p * width);
    return URect(left, 0, std::min(left + peakMarkerSize, width), height);
}

bool UBitmapScale::drawSubviews(const URect&) {
    UDrawPort port(this);
    const URect litPart = litRect();
    if (lit && !litPart.isEmpty()) port.drawBitmapInRect(lit, litPart, litPart, transferMode);
    const URect unlitPart = unlitRect(litPart);
    if (unlit && !unlitPart.isEmpty()) {
        URect source(unlitPart);
        source.offsetByPoint(unlitOffset);
        port.drawBitmapInRect(unlit, source, unlitPart, transferMode);
    }
    const URect peak = peakRect();
    if (lit && !peak.isEmpty()) port.drawBitmapInRect(lit, peak, peak, transferMode);
    return true;
}

// Meters follow the engine many times a second: they draw at once instead
// of waiting for the window's next paint.
bool UBitmapScale::redrawRect(const URect& rect) {
    if (!isVisible()) return false;
    if (isUpdateDeferred()) {
        invalidateRect(rect);
        return true;
    }
    return drawSubviews(rect);
}

int UBitmapScale::positionAt(const UPoint& point) const {
    const int range = getMax() - getMin();
    const bool reversed = getValueObject() && getValueObject()->getKind() == UValue::kindReversed;
    if (flags & vertical) {
        const int length = std::max(getHeight(), 1);
        const int m = reversed ? point.y + 1 : length - point.y;
        return range * m / length;
    }
    const int length = std::max(getWidth(), 1);
    const int a = static_cast<int>(static_cast<double>(point.x) / length * 2 * range + 1) / 2;
    return reversed ? range - a : a;
}

bool UBitmapScale::mouseDown(const UPoint& point) {
    UValue* value = getValueObject();
    if (!value || !value->isEnabled() || !(flags & draggable)) return false;
    dragValue(point);
    return true;
}

void UBitmapScale::dragValue(const UPoint& press) {
    UValue* value = getValueObject();
    UController* controller = UController::get();
    value->lockUserEdit();
    value->userSetValue(value->getValue());
    int lastCoarse = value->getValue() - getMin();
    int shown = lastCoarse;
    UPoint point = press;
    for (;;) {
        int a = positionAt(point);
        const bool fine = controller && (controller->pollModifiers() & UController::shiftBit);
        if (fine) a = lastCoarse + (a - lastCoarse) / fineDivisor;
        const int h = constrain(a + getMin()) - getMin();
        if (!fine) lastCoarse = h;
        if (h != shown) {
            value->userSetValue(h + getMin());
            shown = h;
        }
        if (controller) controller->flushPaint();
        if (getMouseButtons() == 0) break;
        if (win::WindowSystem* system = win::WindowSystem::get()) system->waitForInput(UController::tickPeriod);
        getMousePosition(point);
    }
    value->unlockUserEdit();
    value->userSetValue(value->getValue());
}
