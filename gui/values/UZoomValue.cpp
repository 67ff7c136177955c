#include "gui/values/UZoomValue.h"

#include "collect/FClass.h"
#include "gui/values/UNumberText.h"

#include <cmath>

TARVEX_DEFINE_CLASS(UZoomValue, UIntValue, 0)

UZoomValue::UZoomValue(double minimumZoom, int maximumZoom)
    : UIntValue(0, positionRange), minimumZoom(minimumZoom), maximumZoom(maximumZoom) {
}

void UZoomValue::setValue(int newValue) {
    newValue = constrain(newValue);
    if (newValue == getValue()) return;
    storeValue(newValue);
    const double span = static_cast<double>(getMax()) - getMin();
    const double fraction = span == 0.0 ? 0.0 : (newValue - getMin()) / span;
    zoom = minimumZoom + (maximumZoom - minimumZoom) * fraction * fraction;
    changed(valueChanged);
}

void UZoomValue::setZoom(double requested) {
    if (std::isnan(requested)) return;
    const double clamped = clampZoom(requested);
    if (clamped != zoom) applyZoom(clamped);
}

double UZoomValue::clampZoom(double requested) const {
    if (requested < minimumZoom) requested = minimumZoom;
    if (requested > maximumZoom) requested = maximumZoom;
    return requested;
}

void UZoomValue::applyZoom(double clamped) {
    zoom = clamped;
    const double limits = maximumZoom - minimumZoom;
    const double curve = limits == 0.0 ? 0.0 : std::sqrt((zoom - minimumZoom) / limits);
    const double span = static_cast<double>(getMax()) - getMin();
    storeValue(UNumberText::truncateToInt(getMin() + std::trunc(curve * span)));
    changed(valueChanged);
}

// The position follows the new limits even when the zoom stays.
void UZoomValue::setMaximumZoom(double limit) {
    maximumZoom = limit;
    applyZoom(clampZoom(zoom));
}

void UZoomValue::setMinimumZoom(double limit) {
    minimumZoom = limit;
    applyZoom(clampZoom(zoom));
}
