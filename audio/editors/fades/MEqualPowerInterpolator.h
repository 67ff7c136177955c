#pragma once

// A power curve whose middle point always sits at 70.71 % of the frame's
// height (the square root of one half): a rising and a falling one with the
// middle point at the same x add up to a constant power.

#include "engine/MPowerInterpolator.h"

class MEqualPowerInterpolator : public MPowerInterpolator {
    TARVEX_CLASS(MEqualPowerInterpolator)

    MEqualPowerInterpolator() = default;
    MEqualPowerInterpolator(const MEqualPowerInterpolator& other) = default;

    CmObject* clone() const override { return new MEqualPowerInterpolator(*this); }
    // With exactly three points: the middle point lifted to the equal power
    // height, then the power curve's update. Otherwise nothing.
    void update() override;

    // The relative height of the middle point, √0.5.
    static double middleHeight();
};
