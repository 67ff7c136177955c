#pragma once

// A tempo in beats per minute, 1 to 300 with two decimals.

#include "gui/values/UFloatValue.h"

class TTempoValue : public UFloatValue {
    TARVEX_CLASS(TTempoValue)

    static constexpr float slowest { 1.0f };
    static constexpr float fastest { 300.0f };
    static constexpr float initialTempo { 120.0f };
    static constexpr int decimalPlaces { 2 };

    TTempoValue();
    TTempoValue(const TTempoValue& other) = default;

    CmObject* clone() const override { return new TTempoValue(*this); }
};
