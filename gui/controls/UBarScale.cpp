#include "gui/controls/UBarScale.h"

#include "collect/FClass.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/values/UValue.h"

TARVEX_DEFINE_CLASS(UBarScale, UControl, 0)

UBarScale::UBarScale(const URect& frame, std::uint32_t style, DrawFunction draw, UValue* value, UValue* peakValue)
    : UControl(frame, nullptr, value), style(style), draw(draw) {
    setPeakValue(peakValue);
}

UBarScale::~UBarScale() {
    setPeakValue(nullptr);
}

void UBarScale::setPeakValue(UValue* value) {
    if (peakValue) peakValue->removeDependent(this);
    peakValue = value;
    if (peakValue) peakValue->addDependent(this);
}

void UBarScale::update(CmObject* sender, FChangeMessage message) {
    UControl::update(sender, message);
    if (!peakValue || sender != peakValue) return;
    if (message == UValue::valueChanged) {
        redrawRect(URect(getWidth(), getHeight()));
    } else if (message == UValue::valueDestroyed) {
        peakValue->removeDependent(this);
        peakValue = nullptr;
    }
}

URect UBarScale::filledRect() const {
    const float n = getValueObject() ? getValueObject()->getNormalized() : 0.0f;
    URect rect(getWidth(), getHeight());
    if (style & vertical)
        rect.top = getHeight() - static_cast<int>(n * getHeight());
    else
        rect.right = static_cast<int>(n * getWidth());
    return rect;
}

URect UBarScale::emptyRect(const URect& filled) const {
    if (style & vertical) return URect(0, 0, getWidth(), filled.top);
    return URect(filled.right, 0, getWidth(), getHeight());
}

URect UBarScale::peakRect() const {
    if (!peakValue || peakValue->getValue() == 0) return URect();
    const float p = peakValue->getNormalized();
    if (style & vertical) {
        const int top = getHeight() - static_cast<int>(p * getHeight());
        return URect(0, top, getWidth(), top + peakMarkerSize);
    }
    const int right = static_cast<int>(p * getWidth());
    return URect(right - peakMarkerSize, 0, right, getHeight());
}

bool UBarScale::drawSubviews(const URect&) {
    if (!draw) return true;
    UDrawPort port(this);
    const URect filled = filledRect();
    if (!filled.isEmpty()) draw(filledPart, this, port, filled);
    const URect empty = emptyRect(filled);
    if (!empty.isEmpty()) draw(emptyPart, this, port, empty);
    const URect peak = peakRect();
    if (!peak.isEmpty()) draw(filledPart, this, port, peak);
    return true;
}

bool UBarScale::drawContent(const URect&) {
    if (!draw) return true;
    UDrawPort port(this);
    port.enterFrameCoordinates();
    draw(framePart, this, port, URect(getFrame().getWidth(), getFrame().getHeight()));
    return true;
}

bool UBarScale::redrawRect(const URect& rect) {
    if (!isVisible()) return false;
    if (isUpdateDeferred()) {
        invalidateRect(rect);
        return true;
    }
    return drawSubviews(rect);
}
