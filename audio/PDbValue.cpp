#include "audio/PDbValue.h"

#include "collect/FClass.h"
#include "engine/MCurveMath.h"

TARVEX_DEFINE_CLASS(PDbValue, UFloatValue, 0)

PDbValue::PDbValue(float minimum, float maximum) : UFloatValue(minimum, maximum) {
    setDecimals(dbDecimals);
}

float PDbValue::getGain() const {
    return static_cast<float>(decibelsToAmplitude(getFloat()));
}

void PDbValue::setGain(float gain) {
    setFloat(static_cast<float>(amplitudeToDecibels(gain)));
}

void PDbValue::userSetGain(float gain) {
    userSetFloat(static_cast<float>(amplitudeToDecibels(gain)));
}

void PDbValue::setNormalized(float fraction) {
    const float minimum = getMinFloat();
    setFloat(minimum + (getMaxFloat() - minimum) * fraction);
}
