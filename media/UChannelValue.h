#pragma once

// A channel count: "Mono" for 1, "Stereo" for 2, else the number; typed text
// beginning with m or s means 1 or 2.

#include "gui/values/UIntValue.h"

class UChannelValue : public UIntValue {
    TARVEX_CLASS(UChannelValue)

    static constexpr const char* monoText { "Mono" };
    static constexpr const char* stereoText { "Stereo" };

    UChannelValue() : UIntValue(1, 10) { }
    UChannelValue(int min, int max) : UIntValue(min, max) { }

    CmObject* clone() const override { return new UChannelValue(*this); }
    void toString(CmText& out) const override;
    void fromString(const char* text) override;
};
