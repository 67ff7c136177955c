#pragma once

// The phase of a DS2416 channel: normal or reversed.

#include "gui/values/UIntValue.h"

class DS2416PhaseValue : public UIntValue {
    TARVEX_CLASS(DS2416PhaseValue)

    DS2416PhaseValue() : UIntValue(0, 1) { }
    DS2416PhaseValue(const DS2416PhaseValue& other) = default;

    CmObject* clone() const override { return new DS2416PhaseValue(*this); }
    void toString(CmText& out) const override;
};
