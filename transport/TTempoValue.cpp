#include "transport/TTempoValue.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(TTempoValue, UFloatValue, 0)

TTempoValue::TTempoValue() : UFloatValue(slowest, fastest) {
    setDecimals(decimalPlaces);
    setFloat(initialTempo);
}
