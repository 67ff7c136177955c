#pragma once

// A natural cubic spline whose values stay inside the y range, for user-drawn
// curves that must keep to their frame.

#include "engine/MSpline.h"

class MFramedSpline : public MSpline {
    TARVEX_CLASS(MFramedSpline)

    MFramedSpline() = default;

    CmObject* clone() const override;
    double getValue(double x) override;
};
