#pragma once

// The quality of an EQ band 0..32767 (0.0 to 12.0); shelving and pass bands show their kind instead.

#include "gui/values/UIntValue.h"

class ZSPQValue : public UIntValue {
    TARVEX_CLASS(ZSPQValue)

    static constexpr int maxPosition { 32767 };
    static constexpr int step { 91 };

    ZSPQValue() : UIntValue(0, maxPosition) { }
    ZSPQValue(const ZSPQValue& other) = default;

    CmObject* clone() const override { return new ZSPQValue(*this); }
    void stepDown() override { userSetValue(getValue() - step); }
    void stepUp() override { userSetValue(getValue() + step); }
    void toString(CmText& out) const override;
    void fromString(const char* text) override;

    void setFilterType(int type) { filterType = type; }
    int getFilterType() const { return filterType; }

private:
    int filterType { 0 };
};
