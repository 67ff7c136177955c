#pragma once

// The quantize choice of the tool bars: the presets, a separator and
// "Setup...", which opens the quantize panel. A current setting that matches
// no preset shows its description.

#include "midi/MQuantizePresetListValue.h"

class MQuantizePresetValue : public MQuantizePresetListValue {
    TARVEX_CLASS(MQuantizePresetValue)

    static constexpr const char* separatorText { "-" };

    MQuantizePresetValue() = default;
    MQuantizePresetValue(const MQuantizePresetValue& other) = default;

    CmObject* clone() const override { return new MQuantizePresetValue(*this); }

    // Also tells the dependents of every change of the current quantize, so
    // the shown description follows while the index stays -1.
    void update(CmObject* sender, FChangeMessage message) override;
    // The separator and "Setup..." open the panel and leave the value; while
    // notifications are off (a menu reading its texts) the index is only stored.
    void setValue(int newValue) override;
    // The presets, the separator, "Setup...".
    int getMax() const override;
    void toString(CmText& out) const override;
};
