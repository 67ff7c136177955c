#pragma once

// A curve that holds each point's y up to the next point; left of the first
// point it answers 0.0, right of the last the last y.

#include "engine/MInterpolator.h"

class MStepInterpolator : public MInterpolator {
    TARVEX_CLASS(MStepInterpolator)

    MStepInterpolator() = default;

    CmObject* clone() const override;
    // At a point's exact x, that point's y.
    double getValue(double x) override;
    void update() override;

private:
    std::int32_t hint { 0 };
};
