#pragma once

// An integer value that mixer groups can move by ratio: beside the value it keeps a
// factor proportional to the value's distance from a point a tenth of the range below
// its minimum, and the reference factor the group's ratios were last taken at.

#include "gui/values/UIntValue.h"

class PMixerGroupValue : public UIntValue {
    TARVEX_CLASS(PMixerGroupValue)

    PMixerGroupValue() : PMixerGroupValue(0, 1) { }
    PMixerGroupValue(int min, int max);
    PMixerGroupValue(const PMixerGroupValue& other) = default;

    CmObject* clone() const override { return new PMixerGroupValue(*this); }
    // The value, then the factor and the reference; read back through setValue.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    // Clamped; an unchanged value keeps its factor and announces nothing.
    void setValue(int newValue) override;
    // The value follows the factor (truncated, clamped) and always announces.
    void setFactor(double newFactor);
    double getFactor() const { return factor; }
    double getReference() const { return reference; }
    void setReference(double newReference) { reference = newReference; }
    // False when the range is too small (under ten steps) to scale by ratio.
    bool canScale() const { return distanceBelowMin() != 0; }

    double factorOf(int value) const;
    int valueOfFactor(double factor) const;

private:
    int distanceBelowMin() const { return (getMax() - getMin()) / 10; }

    double factor { 0.0 };
    double reference { 1.0 };
};
