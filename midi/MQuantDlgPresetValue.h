#pragma once

// The preset choice of the quantize panel; a stored preset is named after
// its setting and counts as automatically named.

#include "midi/MQuantizePresetListValue.h"

class MQuantDlgPresetValue : public MQuantizePresetListValue {
    TARVEX_CLASS(MQuantDlgPresetValue)

    MQuantDlgPresetValue() = default;
    MQuantDlgPresetValue(const MQuantDlgPresetValue& other) = default;

    CmObject* clone() const override { return new MQuantDlgPresetValue(*this); }

    int addPreset() override;
};
