#include "transport/TPrerollValue.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(TPrerollValue, TTimeValue, 0)

TPrerollValue::TPrerollValue() : TTimeValue(TTimeDomain::secondsDomain, false) {
    setMaxValue(maximumSeconds);
    setFlagBits(kTimeCompact | kTimeAbsolute | kTimeLength, true);
}
