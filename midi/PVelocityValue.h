#pragma once

// A note velocity, 0..127.

#include "gui/values/UIntValue.h"

class PVelocityValue : public UIntValue {
    TARVEX_CLASS(PVelocityValue)

    static constexpr int highestVelocity { 127 };

    PVelocityValue() : PVelocityValue(0) { }
    explicit PVelocityValue(int velocity);
    PVelocityValue(const PVelocityValue& other) = default;

    CmObject* clone() const override { return new PVelocityValue(*this); }
};
