#include "engine/MLinearInterpolator.h"

#include "collect/FClass.h"
#include "engine/MCurveMath.h"
#include "engine/MPoint.h"

TARVEX_DEFINE_CLASS(MLinearInterpolator, MInterpolator, 0)

CmObject* MLinearInterpolator::clone() const {
    return new MLinearInterpolator(*this);
}

void MLinearInterpolator::clearPoints() {
    hint = 0;
    MInterpolator::clearPoints();
}

double MLinearInterpolator::getValue(double x) {
    if (!findSegment(x, hint)) return 0.0;
    const int count = getPointCount();
    if (count == 1) return yAt(0);
    if (hint == count - 1) --hint;
    const double leftX = xAt(hint);
    const double rightX = xAt(hint + 1);
    if (leftX == rightX) return yAt(hint);
    double slope = 0.0;
    double intercept = 0.0;
    lineThrough(leftX, yAt(hint), rightX, yAt(hint + 1), slope, intercept);
    return slope * x + intercept;
}

void MLinearInterpolator::update() {
    hint = 0;
    MInterpolator::update();
}

MLinearInterpolator* MLinearInterpolator::makeRamp(double startY, double endY) {
    auto* curve = new MLinearInterpolator();
    curve->addPoint(MPoint(0.0, startY));
    curve->addPoint(MPoint(1.0, endY));
    return curve;
}
