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
    // A number typed alone is the count of beats: the beat's note value stays ("3" over 4/4 reads 3/4).
    void fromString(const char* text) override;
};
