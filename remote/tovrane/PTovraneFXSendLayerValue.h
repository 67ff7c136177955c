#pragma once

// Which send effect (or card effect unit) the Tovrane's send-effect pages show: "FX#" and its number.

#include "gui/values/UIntValue.h"

class PTovraneFXSendLayerValue : public UIntValue {
    TARVEX_CLASS(PTovraneFXSendLayerValue)
    PTovraneFXSendLayerValue() : UIntValue(0, 1) { }
    CmObject* clone() const override { return new PTovraneFXSendLayerValue(*this); }
    void toString(CmText& out) const override;
};
