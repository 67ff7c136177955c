#pragma once

// Which master effect the Tovrane's master-effect pages show: "MFX#" and its number.

#include "gui/values/UIntValue.h"

class PTovraneMasterFXLayerValue : public UIntValue {
    TARVEX_CLASS(PTovraneMasterFXLayerValue)
    PTovraneMasterFXLayerValue() : UIntValue(0, 1) { }
    CmObject* clone() const override { return new PTovraneMasterFXLayerValue(*this); }
    void toString(CmText& out) const override;
};
