#include "audio/editors/fades/MEqualPowerInterpolator.h"

#include "collect/FClass.h"
#include "engine/MPoint.h"

#include <cmath>

TARVEX_DEFINE_CLASS(MEqualPowerInterpolator, MPowerInterpolator, 0)

namespace {

constexpr int equalPowerPointCount { 3 };

}  // namespace

double MEqualPowerInterpolator::middleHeight() {
    static const double height = std::sqrt(0.5);
    return height;
}

void MEqualPowerInterpolator::update() {
    if (getPointCount() != equalPowerPointCount) return;
    const MPoint* middle = getPoint(1);
    replacePointAt(1, MPoint(middle->x, getMinY() + (getMaxY() - getMinY()) * middleHeight()));
    MPowerInterpolator::update();
}
