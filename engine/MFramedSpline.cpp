#include "engine/MFramedSpline.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(MFramedSpline, MSpline, 0)

CmObject* MFramedSpline::clone() const {
    return new MFramedSpline(*this);
}

double MFramedSpline::getValue(double x) {
    const double value = MSpline::getValue(x);
    if (value < getMinY()) return getMinY();
    if (value > getMaxY()) return getMaxY();
    return value;
}
