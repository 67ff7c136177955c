#pragma once

// The 25 entries that choose the length snap: linked to the quantize, then
// 1/1 to 1/128 notes straight, triplet and dotted. Owns its length snap.

#include "collect/FSharedHolder.h"
#include "gui/values/UIntValue.h"
#include "midi/PMidiLengthSnap.h"

class PLengthSnapValue : public UIntValue {
    TARVEX_CLASS(PLengthSnapValue)

    PLengthSnapValue();
    PLengthSnapValue(const PLengthSnapValue& other);

    CmObject* clone() const override { return new PLengthSnapValue(*this); }

    // Changes the snap with the value, except while notifications are off (an
    // option menu stepping through the entries for their texts).
    void setValue(int newValue) override;
    // The range is fixed.
    void setMin(int) override { }
    void setMax(int) override { }
    // "Linked to Quantize", "1/8 Note", "1/8 T", "1/8 D".
    void toString(CmText& out) const override;

    PMidiLengthSnap* getSnap() const { return snap.get(); }

private:
    FSharedHolder<PMidiLengthSnap> snap { new PMidiLengthSnap };
};
