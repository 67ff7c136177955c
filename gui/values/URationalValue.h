#pragma once

// A fraction of two signed integers, kept exactly as set (never reduced);
// its integer value is the quotient.

#include "gui/values/UValue.h"

class URationalValue : public UValue {
    TARVEX_CLASS(URationalValue)

    // The integer range a rational value reports.
    static constexpr int reportedMax { 100 };

    // 1/1.
    URationalValue();
    URationalValue(const URationalValue& other) = default;

    CmObject* clone() const override { return new URationalValue(*this); }

    // setRational (value, 1).
    void setValue(int newValue) override { setRational(newValue, 1); }
    // The quotient, truncated toward zero.
    int getValue() const override;
    int getMin() const override { return 0; }
    int getMax() const override { return reportedMax; }
    // The range is fixed.
    void setMin(int) override { }
    void setMax(int) override { }
    // The numerator by one, always telling the client.
    void stepDown() override;
    void stepUp() override;
    // From a rational value its fraction, else the base behaviour.
    void assignFrom(UValue* other) override;
    // "3/4", "-3/4" when exactly one part is negative.
    void toString(CmText& out) const override;
    // "n/d" or "n"; parts that do not read are 0 over 1.
    void fromString(const char* text) override;

    virtual void setNumerator(int newNumerator) { setRational(newNumerator, denominator); }
    virtual void setDenominator(int newDenominator) { setRational(numerator, newDenominator); }
    virtual int getNumerator() const { return numerator; }
    virtual int getDenominator() const { return denominator; }
    // Normalised; notifies when the pair changed.
    virtual void setRational(int newNumerator, int newDenominator);
    virtual void getRational(int& outNumerator, int& outDenominator) const;
    // setRational, then the client hears of it.
    virtual void userSetRational(int newNumerator, int newDenominator);
    // A denominator of 0 becomes 1.
    virtual void normalizeRational(int& inOutNumerator, int& inOutDenominator) const;

private:
    int numerator { 1 };
    int denominator { 1 };
};
