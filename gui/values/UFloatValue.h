#pragma once

// A floating-point value within a minimum and a maximum, shown with a
// chosen number of decimals. The integer operations of a value act on it
// truncated toward zero.

#include "gui/values/UValue.h"

class UFloatValue : public UValue {
    TARVEX_CLASS(UFloatValue)

    static constexpr int defaultDecimals { 4 };
    // Decimals beyond what a float holds show nothing more.
    static constexpr int maxDecimals { 16 };
    // With no decimals the value is printed with two and shortened.
    static constexpr int shortenedDecimals { 2 };

    // The factory's range.
    UFloatValue() : UFloatValue(0.0f, 1.0f) { }
    // The value starts at the minimum.
    UFloatValue(float min, float max);
    UFloatValue(const UFloatValue& other) = default;

    CmObject* clone() const override { return new UFloatValue(*this); }
    // The value as a float, read back through userSetFloat (the client is told).
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    // The integer operations, mapped onto the float ones.
    void setValue(int newValue) override { setFloat(static_cast<float>(newValue)); }
    int getValue() const override;
    int getMin() const override;
    void setMin(int newMin) override { setMinFloat(static_cast<float>(newMin)); }
    int getMax() const override;
    void setMax(int newMax) override { setMaxFloat(static_cast<float>(newMax)); }
    float getNormalized() const override;
    // Kept within the range; notifies even when nothing changed.
    void setNormalized(float fraction) override;
    // By one, always telling the client; the range clamps.
    void stepDown() override { userSetFloat(value - 1.0f); }
    void stepUp() override { userSetFloat(value + 1.0f); }
    // From a float value its float, from a rational value the integer
    // quotient, from any other its integer.
    void assignFrom(UValue* other) override;
    // With the decimals; with none, two shortened ("12.50" shows "12.5").
    void toString(CmText& out) const override;
    // The typed arithmetic of the integer value, in floating point.
    void fromString(const char* text) override;

    // The float operations.
    virtual float getFloat() const { return value; }
    // Constrained to the range; notifies when it changed.
    virtual void setFloat(float newValue);
    virtual float getMinFloat() const { return min; }
    // As the integer setMin: a minimum above the maximum pulls it up.
    virtual void setMinFloat(float newMin);
    virtual float getMaxFloat() const { return max; }
    virtual void setMaxFloat(float newMax);
    // Raised to the minimum, then lowered to the maximum.
    virtual float constrainFloat(float number) const;
    // setFloat, then the client hears of it.
    virtual void userSetFloat(float newValue);

    // Clamped to 0..maxDecimals.
    void setDecimals(int count);
    int getDecimals() const { return decimals; }

private:
    float value { 0.0f };
    float min { 0.0f };
    float max { 1.0f };
    int decimals { defaultDecimals };
};
