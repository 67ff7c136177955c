#pragma once

// The input patch of a DS2416 input (codes 0..3), named after the source the card
// channel gets at that code. A code the card channel has no source for is refused.

#include "gui/values/UIntValue.h"

class DS2416InPatchValue : public UIntValue {
    TARVEX_CLASS(DS2416InPatchValue)

    DS2416InPatchValue() : UIntValue(0, 3) { }
    DS2416InPatchValue(const DS2416InPatchValue& other) = default;

    CmObject* clone() const override { return new DS2416InPatchValue(*this); }
    // Clamped to the range; ignored (nothing changes, no one hears) where the card
    // channel has no source at that code, from the user and from the card alike.
    void setValue(int newValue) override;
    void toString(CmText& out) const override;

    void setCardChannel(int channel) { cardChannel = channel; }
    int getCardChannel() const { return cardChannel; }

private:
    std::int32_t cardChannel { 0 };
};
