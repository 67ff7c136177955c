#include "timeedit/PRepeatCountValue.h"

#include "gui/values/UNumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

void PRepeatCountValue::fromString(const char* text) {
    const double typed = std::trunc(UNumberText::applyTyped(getValue(), text, true));
    typedBeyond = typed > getMax() ? static_cast<int>(std::min<double>(typed, std::numeric_limits<int>::max())) : 0;
    UIntValue::fromString(text);
}
