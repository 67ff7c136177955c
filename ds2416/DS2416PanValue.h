#pragma once

// The pan of a DS2416 channel (codes 0..32, 16 the centre), keeping the pan mode the
// owning channel last wrote to the card.

#include "gui/values/UIntValue.h"

class DS2416PanValue : public UIntValue {
    TARVEX_CLASS(DS2416PanValue)

    DS2416PanValue() : UIntValue(0, 32) { }
    DS2416PanValue(const DS2416PanValue& other) = default;

    CmObject* clone() const override { return new DS2416PanValue(*this); }
    // "L 16" .. "<C>" .. "R 16"; the mode does not change it.
    void toString(CmText& out) const override;

    void setMode(int newMode) { mode = newMode; }
    int getMode() const { return mode; }

private:
    std::int32_t mode { 0 };
};
