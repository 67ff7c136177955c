#pragma once

// The clock source of a DS2416 board: internal, external or vari-speed.

#include "gui/values/UIntValue.h"

class DS2416ClockValue : public UIntValue {
    TARVEX_CLASS(DS2416ClockValue)

    static constexpr int firstSource { 1 };
    static constexpr int lastSource { 8 };

    DS2416ClockValue() : UIntValue(firstSource, lastSource) { }
    DS2416ClockValue(const DS2416ClockValue& other) = default;

    CmObject* clone() const override { return new DS2416ClockValue(*this); }
    void toString(CmText& out) const override;
    // The source's name; the empty text outside 1..8.
    static const char* sourceName(int source);
};
