#pragma once

// The Tovrane's own small values: selectors of the insert slot, send effect,
// master effect, instrument and card effect unit that the effect pages show,
// the card's dynamics type, and the value of dials without a function. Each
// is a UIntValue that shows its own text.

#include "gui/values/UIntValue.h"

// Dials without a function: always empty, range 0..0.
class PTovraneNullValue : public UIntValue {
    TARVEX_CLASS(PTovraneNullValue)
    PTovraneNullValue() : UIntValue(0, 0) { }
    CmObject* clone() const override { return new PTovraneNullValue(*this); }
    void toString(CmText& out) const override;
};

// "IFX#" and the slot's number.
class PTovraneInsertLayerValue : public UIntValue {
    TARVEX_CLASS(PTovraneInsertLayerValue)
    PTovraneInsertLayerValue() : UIntValue(0, 1) { }
    CmObject* clone() const override { return new PTovraneInsertLayerValue(*this); }
    void toString(CmText& out) const override;
};

// "FX#" and the send effect's (or the card's effect unit's) number.
class PTovraneFXSendLayerValue : public UIntValue {
    TARVEX_CLASS(PTovraneFXSendLayerValue)
    PTovraneFXSendLayerValue() : UIntValue(0, 1) { }
    CmObject* clone() const override { return new PTovraneFXSendLayerValue(*this); }
    void toString(CmText& out) const override;
};

// "MFX#" and the master effect's number.
class PTovraneMasterFXLayerValue : public UIntValue {
    TARVEX_CLASS(PTovraneMasterFXLayerValue)
    PTovraneMasterFXLayerValue() : UIntValue(0, 1) { }
    CmObject* clone() const override { return new PTovraneMasterFXLayerValue(*this); }
    void toString(CmText& out) const override;
};

// "ZSI#" and the instrument's number.
class PTovraneZsiLayerValue : public UIntValue {
    TARVEX_CLASS(PTovraneZsiLayerValue)
    PTovraneZsiLayerValue() : UIntValue(0, 1) { }
    CmObject* clone() const override { return new PTovraneZsiLayerValue(*this); }
    void toString(CmText& out) const override;
};

// The name of a card dynamics type, 0..5.
class PTovraneDS2416DynamicLayerValue : public UIntValue {
    TARVEX_CLASS(PTovraneDS2416DynamicLayerValue)
    PTovraneDS2416DynamicLayerValue() : UIntValue(0, 5) { }
    CmObject* clone() const override { return new PTovraneDS2416DynamicLayerValue(*this); }
    void toString(CmText& out) const override;
};
