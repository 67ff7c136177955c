#pragma once

// The type of the quantize grid: "Straight", "Triplet" or "Dotted".

#include "gui/values/UStringListValue.h"

class MQuantizeTypeValue : public UStringListValue {
    TARVEX_CLASS(MQuantizeTypeValue)

    MQuantizeTypeValue();
    MQuantizeTypeValue(const MQuantizeTypeValue& other) = default;

    CmObject* clone() const override { return new MQuantizeTypeValue(*this); }
};
