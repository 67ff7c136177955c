#pragma once

// The note value of the quantize grid: "1/1" to "1/128".

#include "gui/values/UStringListValue.h"

class MQuantizeGridValue : public UStringListValue {
    TARVEX_CLASS(MQuantizeGridValue)

    MQuantizeGridValue();
    MQuantizeGridValue(const MQuantizeGridValue& other) = default;

    CmObject* clone() const override { return new MQuantizeGridValue(*this); }
};
