#pragma once

// The count of the Repeat dialog: a count typed above its maximum is kept to the maximum,
// as every value is, and noted, so that the dialog can say so before it repeats.

#include "gui/values/UIntValue.h"

class PRepeatCountValue : public UIntValue {
public:
    PRepeatCountValue(int min, int max) : UIntValue(min, max) { }
    PRepeatCountValue(const PRepeatCountValue& other) = default;

    CmObject* clone() const override { return new PRepeatCountValue(*this); }
    void fromString(const char* text) override;

    // The count typed last, when it lay above the maximum; 0 when it did not.
    int getTypedBeyond() const { return typedBeyond; }
    void forgetTyped() { typedBeyond = 0; }

private:
    int typedBeyond { 0 };
};
