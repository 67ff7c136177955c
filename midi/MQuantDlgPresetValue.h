#pragma once

// The preset choice of the quantize panel: a preset value over the current quantize of the
// MIDI setup. A chosen preset becomes the setup's quantize, which tells the panel; a stored
// preset is named after its setting and counts as automatically named.

#include "program/PPresetListValue.h"

class MQuantDlgPresetValue : public PPresetListValue {
    TARVEX_CLASS(MQuantDlgPresetValue)

    MQuantDlgPresetValue();
    MQuantDlgPresetValue(const MQuantDlgPresetValue& other);
    ~MQuantDlgPresetValue() override;

    CmObject* clone() const override { return new MQuantDlgPresetValue(*this); }
    // Follows the setup when another quantize becomes the current one.
    void update(CmObject* sender, FChangeMessage message) override;
    void setValue(int value) override;
    // Names the preset after its setting before it is added.
    void addPreset(PPreset* preset) override;
    using PPresetListValue::addPreset;
    // Stores the current quantize as a new preset when no preset equals it, and chooses it;
    // the index of the preset that equals the quantize.
    int addPreset();
};
