#pragma once

// Which of a channel's four inserts the Tovrane's insert pages show: "IFX#" and the slot's number.

#include "gui/values/UIntValue.h"

class PTovraneInsertLayerValue : public UIntValue {
    TARVEX_CLASS(PTovraneInsertLayerValue)
    PTovraneInsertLayerValue() : UIntValue(0, 1) { }
    CmObject* clone() const override { return new PTovraneInsertLayerValue(*this); }
    void toString(CmText& out) const override;
};
