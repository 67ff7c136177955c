#pragma once

// A curve of straight segments between its points; left of the first point it
// answers 0.0, right of the last it extends the last segment.

#include "engine/MInterpolator.h"

class MLinearInterpolator : public MInterpolator {
    TARVEX_CLASS(MLinearInterpolator)

    MLinearInterpolator() = default;
    // A new ramp through (0, startY) and (1, endY): the default shape of fades.
    static MLinearInterpolator* makeRamp(double startY, double endY);

    CmObject* clone() const override;
    void clearPoints() override;
    // A segment of zero width (two stored points sharing an x) answers its left y.
    double getValue(double x) override;
    void update() override;

private:
    std::int32_t hint { 0 };
};
