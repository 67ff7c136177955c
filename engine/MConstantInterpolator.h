#pragma once

// A curve that answers one value whatever x and its points are. The value is
// not stored: a read curve answers 0.0.

#include "engine/MInterpolator.h"

class MConstantInterpolator : public MInterpolator {
    TARVEX_CLASS(MConstantInterpolator)

    MConstantInterpolator() = default;
    explicit MConstantInterpolator(double value) : value(value) { }

    CmObject* clone() const override;
    double getValue(double x) override;

private:
    double value { 0.0 };
};
