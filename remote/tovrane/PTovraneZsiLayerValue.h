#pragma once

// Which instrument the Tovrane's instrument pages show: "ZSI#" and its number.

#include "gui/values/UIntValue.h"

class PTovraneZsiLayerValue : public UIntValue {
    TARVEX_CLASS(PTovraneZsiLayerValue)
    PTovraneZsiLayerValue() : UIntValue(0, 1) { }
    CmObject* clone() const override { return new PTovraneZsiLayerValue(*this); }
    void toString(CmText& out) const override;
};
