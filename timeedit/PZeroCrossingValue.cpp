#include "timeedit/PZeroCrossingValue.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(PZeroCrossingValue, UValue, 0)

PZeroCrossingValue::PZeroCrossingValue() {
    setKind(kindBoolean);
    UValue::setValue(flagOn ? 1 : 0);
}

void PZeroCrossingValue::setValue(int value) {
    UValue::setValue(value);
    flagOn = getValue() != 0;
}

void PZeroCrossingValue::setFlag(bool on) {
    if (programValue)
        programValue->setValue(on ? 1 : 0);
    else
        flagOn = on;
}

void PZeroCrossingValue::setProgramValue(PZeroCrossingValue* value) {
    if (value == programValue) return;
    if (value) value->retain();
    PZeroCrossingValue* former = programValue;
    programValue = value;
    if (value) flagOn = value->getValue() != 0;
    if (former) former->release();
}
