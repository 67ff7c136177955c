#pragma once

// A card dynamics type as the Tovrane names it, 0..5 ("Compr" to "CompS").

#include "gui/values/UIntValue.h"

class PTovraneDS2416DynamicLayerValue : public UIntValue {
    TARVEX_CLASS(PTovraneDS2416DynamicLayerValue)
    PTovraneDS2416DynamicLayerValue() : UIntValue(0, 5) { }
    CmObject* clone() const override { return new PTovraneDS2416DynamicLayerValue(*this); }
    void toString(CmText& out) const override;
};
