#include "engine/MStepInterpolator.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(MStepInterpolator, MInterpolator, 0)

CmObject* MStepInterpolator::clone() const {
    return new MStepInterpolator(*this);
}

double MStepInterpolator::getValue(double x) {
    if (!findSegment(x, hint)) return 0.0;
    // A search from the left stops before a point at exactly x; the step starts at that point,
    // whichever side the previous x was on.
    if (hint + 1 < getPointCount() && xAt(hint + 1) == x) ++hint;
    return yAt(hint);
}

void MStepInterpolator::update() {
    hint = 0;
    MInterpolator::update();
}
