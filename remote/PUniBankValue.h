#pragma once

// The bank selector of a bank-and-control-map remote: the index of the
// current bank, whose text is that bank's name, so that option menus on it
// list the bank names.

#include "gui/values/UIntValue.h"

class PUniRemote;

class PUniBankValue : public UIntValue {
    TARVEX_CLASS(PUniBankValue)

    PUniBankValue() : PUniBankValue(nullptr) { }
    // Range 0..0 at 0; the remote is not retained (it owns the value).
    explicit PUniBankValue(PUniRemote* remote) : UIntValue(0, 0), remote(remote) { }
    PUniBankValue(const PUniBankValue& other) = default;

    CmObject* clone() const override { return new PUniBankValue(*this); }
    // The name of the bank at the value; empty outside the bank list.
    void toString(CmText& out) const override;
    // The text of another index, for the menus.
    void textAt(int index, CmText& out) const;

private:
    PUniRemote* remote { nullptr };
};
