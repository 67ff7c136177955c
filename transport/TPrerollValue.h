#pragma once

// A pre-roll or post-roll length: seconds from 0 to 60, shown compact and
// absolute as a length (2 seconds read 2.000).

#include "transport/TTimeValue.h"

class TPrerollValue : public TTimeValue {
    TARVEX_CLASS(TPrerollValue)

    static constexpr double maximumSeconds { 60.0 };

    TPrerollValue();
    TPrerollValue(const TPrerollValue& other) = default;

    CmObject* clone() const override { return new TPrerollValue(*this); }
};
