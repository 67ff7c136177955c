#pragma once

// A choice among the quantize presets that follows the current quantize of
// the MIDI setup: the value is the index of the preset equal to it, -1 when
// none is. Stands in for the preset pool's list value.

#include "gui/values/UIntValue.h"

class MQuantizePresetListValue : public UIntValue {
    TARVEX_CLASS(MQuantizePresetListValue)

    MQuantizePresetListValue();
    MQuantizePresetListValue(const MQuantizePresetListValue& other);
    ~MQuantizePresetListValue() override;

    CmObject* clone() const override { return new MQuantizePresetListValue(*this); }

    // Recomputes the index when the current quantize changed.
    void update(CmObject* sender, FChangeMessage message) override;
    // A preset index makes a copy of that preset the current quantize.
    void setValue(int newValue) override;
    int getMin() const override { return -1; }
    int getMax() const override;
    // The preset's name, or its setting's description.
    void toString(CmText& out) const override;
    // Stores the current quantize as a new preset when no preset equals it,
    // and selects it; the new index.
    virtual int addPreset();

    int getPresetCount() const;

protected:
    // The index of the preset equal to the current quantize.
    int currentIndex() const;
    void follow();
};
