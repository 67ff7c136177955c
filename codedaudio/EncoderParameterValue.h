#pragma once

// A value box's value for one parameter of an encoder plug-in: it counts steps over the
// parameter's range, and it shows what the plug-in shows for the parameter, its text and
// its unit ("384.0 kbit/s"), rather than the step.

#include "gui/values/UIntValue.h"

#include <cstdint>

class ANEffect;

class EncoderParameterValue : public UIntValue {
    TARVEX_CLASS(EncoderParameterValue)

    // The plug-in's texts are read into buffers of this size.
    static constexpr int textSize { 100 };

    EncoderParameterValue() = default;
    // The effect is not owned: it outlives the dialog the value is shown in.
    EncoderParameterValue(ANEffect* effect, std::int32_t index, int steps);
    EncoderParameterValue(const EncoderParameterValue& other) = default;

    CmObject* clone() const override { return new EncoderParameterValue(*this); }

    // The plug-in's text and unit; the step when the plug-in shows nothing.
    void toString(CmText& out) const override;

private:
    ANEffect* effect { nullptr };
    std::int32_t index { -1 };
};
