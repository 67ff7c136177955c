#include "zspmixer/ZSPFreqValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "zspmixer/ZSPTypedNumber.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

TARVEX_DEFINE_CLASS(ZSPFreqValue, UFloatValue, 0)

namespace {

std::atomic<bool> frequencyLinear { true };

}  // namespace

void ZSPFreqValue::setLinear(bool on) {
    frequencyLinear.store(on);
}

bool ZSPFreqValue::isLinear() {
    return frequencyLinear.load();
}

float ZSPFreqValue::getFrequency() const {
    if (isLinear()) return getFloat();
    const double span = getMaxFloat() - getMinFloat();
    const double q = (getFloat() - getMinFloat()) / span;
    return static_cast<float>(getMinFloat() + span * q * q * q);
}

float ZSPFreqValue::frequencyToPosition(float hertz) const {
    if (isLinear()) return hertz;
    const double span = getMaxFloat() - getMinFloat();
    const double f = std::clamp(hertz, getMinFloat(), getMaxFloat());
    return static_cast<float>(getMinFloat() + span * std::cbrt((f - getMinFloat()) / span));
}

void ZSPFreqValue::setFrequency(float hertz) {
    setFloat(frequencyToPosition(hertz));
    if (CmObject* client = getClient()) client->update(this, frequencySet);
}

void ZSPFreqValue::stepDown() {
    userSetFloat(frequencyToPosition(getFrequency() - 1.0f));
}

void ZSPFreqValue::stepUp() {
    userSetFloat(frequencyToPosition(getFrequency() + 1.0f));
}

void ZSPFreqValue::toString(CmText& out) const {
    char text[24] {};
    std::snprintf(text, sizeof text, "%d Hz", static_cast<int>(getFrequency() + 0.5f));
    out.assign(text);
}

void ZSPFreqValue::fromString(const char* text) {
    const float x = ZSPTypedNumber::read(text);
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    const char last = length > 0 ? text[length - 1] : '\0';
    float f = getFrequency();
    switch (last) {
    case '*': f *= x; break;
    case '+': f += x; break;
    case '-': f -= x; break;
    case '/':
        if (x != 0.0f) f /= x;
        break;
    default: f = x; break;
    }
    userSetFloat(frequencyToPosition(f));
}
