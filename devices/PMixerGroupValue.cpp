#include "devices/PMixerGroupValue.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

#include <cmath>

TARVEX_DEFINE_CLASS(PMixerGroupValue, UIntValue, 0)

PMixerGroupValue::PMixerGroupValue(int min, int max) : UIntValue(min, max), factor(factorOf(min)) {
}

double PMixerGroupValue::factorOf(int value) const {
    const int d = distanceBelowMin();
    const double denominator = static_cast<double>(d) - (static_cast<double>(getMax()) - getMin());
    if (denominator == 0.0) return 0.0;
    return (static_cast<double>(value) - getMin() + d) / denominator;
}

int PMixerGroupValue::valueOfFactor(double x) const {
    const int d = distanceBelowMin();
    const double v =
        std::trunc((static_cast<double>(d) - (static_cast<double>(getMax()) - getMin())) * x + getMin() - d);
    if (!(v >= getMin())) return getMin();
    if (v > getMax()) return getMax();
    return static_cast<int>(v);
}

void PMixerGroupValue::setValue(int newValue) {
    newValue = constrain(newValue);
    if (newValue == getValue()) return;
    UIntValue::setValue(newValue);
    factor = factorOf(newValue);
}

void PMixerGroupValue::setFactor(double newFactor) {
    factor = newFactor;
    storeValue(valueOfFactor(newFactor));
    changed(valueChanged);
}

bool PMixerGroupValue::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    return stream->writeInt32(getValue()) && stream->writeDouble(factor) && stream->writeDouble(reference);
}

bool PMixerGroupValue::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::int32_t stored = 0;
    double storedFactor = 0.0;
    double storedReference = 0.0;
    if (!stream->readInt32(stored) || !stream->readDouble(storedFactor) || !stream->readDouble(storedReference))
        return false;
    factor = storedFactor;
    reference = storedReference;
    setValue(stored);
    return true;
}
