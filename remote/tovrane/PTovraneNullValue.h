#pragma once

// The value of the Tovrane's dials that have no function: always empty, range 0..0.

#include "gui/values/UIntValue.h"

class PTovraneNullValue : public UIntValue {
    TARVEX_CLASS(PTovraneNullValue)
    PTovraneNullValue() : UIntValue(0, 0) { }
    CmObject* clone() const override { return new PTovraneNullValue(*this); }
    void toString(CmText& out) const override;
};
