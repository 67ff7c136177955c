#pragma once

// A power curve from one corner of the range frame to the other: the first and
// last of exactly three points set the direction, the middle one the bend.

#include "engine/MInterpolator.h"

class MPowerInterpolator : public MInterpolator {
    TARVEX_CLASS(MPowerInterpolator)

    // The exponent is held within this bound, so that a middle point on the
    // frame's edge bends the curve into its corner without an infinity.
    static constexpr double maxExponent { 1e6 };

    MPowerInterpolator() = default;

    CmObject* clone() const override;
    // Outside the frame the curve holds its corner values.
    double getValue(double x) override;
    // Only with exactly three points: the exponent through the middle one, then
    // the notice. With any other count nothing, not even the notice.
    void update() override;

    double getExponent() const { return exponent; }
    bool isFalling() const { return falling; }

private:
    double exponent { 0.0 };
    bool falling { false };  // set once the first point lies above the last; never cleared
};
