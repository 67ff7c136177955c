#pragma once

// A time signature as a value: its denominator stays a power of two from 2
// to 16, and a step from one power moves to the next in that direction.

#include "gui/values/URationalValue.h"

class TSignatureValue : public URationalValue {
    TARVEX_CLASS(TSignatureValue)

    static constexpr int smallestDenominator { 2 };
    static constexpr int largestDenominator { 16 };

    TSignatureValue() = default;
    TSignatureValue(const TSignatureValue& other) = default;

    CmObject* clone() const override { return new TSignatureValue(*this); }
    void normalizeRational(int& numerator, int& denominator) const override;
};
