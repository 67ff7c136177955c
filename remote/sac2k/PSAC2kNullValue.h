#pragma once

// What the SAC-2k's spare dials drive in a layer that has nothing for them:
// a switch whose text is always "---".

#include "gui/values/UValue.h"

class PSAC2kNullValue : public UValue {
    TARVEX_CLASS(PSAC2kNullValue)

    static constexpr const char* nullText { "---" };

    PSAC2kNullValue() = default;
    PSAC2kNullValue(const PSAC2kNullValue& other) = default;

    CmObject* clone() const override { return new PSAC2kNullValue(*this); }
    void toString(CmText& out) const override;
};
