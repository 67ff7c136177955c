#include "audio/editors/sample/PFrameValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "gui/values/UNumberText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

TARVEX_DEFINE_CLASS(PFrameValue, UValue, 0)

namespace {

int frameValueSaturated(std::int64_t frame) {
    return static_cast<int>(std::clamp<std::int64_t>(frame, INT_MIN, INT_MAX));
}

}  // namespace

PFrameValue::PFrameValue(std::int64_t min, std::int64_t max) : value(min), min(min), max(std::max(min, max)) {
    setKind(kindNumeric);
}

void PFrameValue::setFrame(std::int64_t frame) {
    frame = std::clamp(frame, min, max);
    if (frame == value) return;
    value = frame;
    changed(valueChanged);
}

void PFrameValue::setMaxFrame(std::int64_t newMax) {
    newMax = std::max(newMax, min);
    if (newMax == max) return;
    max = newMax;
    if (value > max) {
        setFrame(max);
    } else {
        changed(valueChanged);
    }
}

int PFrameValue::getValue() const {
    return frameValueSaturated(value);
}

int PFrameValue::getMin() const {
    return frameValueSaturated(min);
}

int PFrameValue::getMax() const {
    return frameValueSaturated(max);
}

void PFrameValue::toString(CmText& out) const {
    out.assign(std::to_string(value).c_str());
}

// Computed in double and clamped before narrowing, so no text overflows the frame.
void PFrameValue::fromString(const char* text) {
    const double typed = std::trunc(UNumberText::applyTyped(static_cast<double>(value), text, true));
    const double bounded =
        std::clamp(std::isnan(typed) ? 0.0 : typed, static_cast<double>(min), static_cast<double>(max));
    setFrame(static_cast<std::int64_t>(bounded));
    tellClient();
}
