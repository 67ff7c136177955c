#pragma once

// The mix that feeds one output pair of a DS2416 board: bus 1/2 to 7/8, aux 1/2 to 5/6
// or the stereo master.

#include "gui/values/UIntValue.h"

class DS2416OutPatchValue : public UIntValue {
    TARVEX_CLASS(DS2416OutPatchValue)

    static constexpr int sourceCount { 8 };
    static constexpr int stereoSource { 7 };

    DS2416OutPatchValue() : UIntValue(0, sourceCount - 1) { }
    DS2416OutPatchValue(const DS2416OutPatchValue& other) = default;

    CmObject* clone() const override { return new DS2416OutPatchValue(*this); }
    void toString(CmText& out) const override;
    // The source's name; the empty text outside 0..7.
    static const char* sourceName(int source);
};
