#include "zspmixer/ZSPRampSteps.h"

#include "devices/PParamEvent.h"

#include <algorithm>

// Float values: a change of 0.01 arrives as 0.0099999, which must not lose a step.
constexpr double countSlack { 1e-5 };

// The spacing is measured on the size of the change, so a falling ramp is stepped like the
// rising ramp of the same size.
int ZSPRampSteps::stepCount(double length, float from, float to) {
    const double change = std::fabs(static_cast<double>(to) - from);
    if (length <= 0.0 || change == 0.0) return 1;
    const double spacing = std::max(minimumSpacing, length * finestChange / change);
    return static_cast<int>(length / spacing + 1.0 + countSlack);
}

void ZSPRampSteps::prepare(PParamEvent& event) {
    const double length = event.getLength();
    if (length <= 0.0 || event.getStartValue() == event.getEndValue()) {
        event.setLength(0.0);
        event.setEndValue(event.getStartValue());
        event.setStepTime(0.0);
        return;
    }
    event.setStepTime(length / stepCount(length, event.getStartValue(), event.getEndValue()));
}
