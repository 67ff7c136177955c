#include "engine/MPowerInterpolator.h"

#include "collect/FClass.h"

#include <cmath>

TARVEX_DEFINE_CLASS(MPowerInterpolator, MInterpolator, 0)

namespace {

constexpr int bendPointCount { 3 };
// The exponent of a straight line, taken where the middle point gives no number.
constexpr double straightExponent { 1.0 };

// A frame position in 0..1; a degenerate frame gives its start.
double clampToFrame(double t) {
    if (std::isnan(t)) return 0.0;
    return t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
}

}  // namespace

CmObject* MPowerInterpolator::clone() const {
    return new MPowerInterpolator(*this);
}

double MPowerInterpolator::getValue(double x) {
    const double t = clampToFrame((x - getMinX()) / (getMaxX() - getMinX()));
    const double v = falling ? std::pow(1.0 - t, exponent) : std::pow(t, exponent);
    return getMinY() + v * (getMaxY() - getMinY());
}

void MPowerInterpolator::update() {
    if (getPointCount() != bendPointCount) return;
    if (yAt(0) > yAt(2)) falling = true;
    const double ny = (yAt(1) - getMinY()) / (getMaxY() - getMinY());
    const double nx = (xAt(1) - getMinX()) / (getMaxX() - getMinX());
    const double bend = std::log(ny) / std::log(falling ? 1.0 - nx : nx);
    // A middle point outside the frame, or a frame of no height, gives no
    // usable exponent: keep every value a gain can take finite.
    if (std::isnan(bend))
        exponent = straightExponent;
    else
        exponent = bend < 0.0 ? 0.0 : (bend > maxExponent ? maxExponent : bend);
    MInterpolator::update();
}
