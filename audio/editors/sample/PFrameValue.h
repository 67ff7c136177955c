#pragma once

// A frame number within a minimum and a maximum, kept in 64 bits so that
// positions past 2^31 frames (about 12 hours at 48 kHz) stay exact; the
// integer face every value has saturates at the int range.

#include "gui/values/UValue.h"

#include <cstdint>

class PFrameValue : public UValue {
    TARVEX_CLASS(PFrameValue)

    PFrameValue() : PFrameValue(0, 1) { }
    // The value starts at the minimum.
    PFrameValue(std::int64_t min, std::int64_t max);
    PFrameValue(const PFrameValue& other) = default;

    CmObject* clone() const override { return new PFrameValue(*this); }

    // Constrained to the range; notifies when it changed.
    void setFrame(std::int64_t frame);
    std::int64_t getFrame() const { return value; }
    std::int64_t getMinFrame() const { return min; }
    std::int64_t getMaxFrame() const { return max; }
    // The minimum stays; a value above the new maximum moves down.
    void setMaxFrame(std::int64_t newMax);

    void setValue(int newValue) override { setFrame(newValue); }
    int getValue() const override;
    int getMin() const override;
    int getMax() const override;
    void setMin(int) override { }
    void setMax(int newMax) override { setMaxFrame(newMax); }
    void toString(CmText& out) const override;
    // As the integer values read typed text, in 64 bits; the client is told.
    void fromString(const char* text) override;

private:
    std::int64_t value { 0 };
    std::int64_t min { 0 };
    std::int64_t max { 1 };
};
