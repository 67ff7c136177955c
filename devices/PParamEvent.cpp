#include "devices/PParamEvent.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(PParamEvent, PEvent, 0)

PParamEvent::PParamEvent(double start, std::int32_t tag, float value) : tag(tag), startValue(value), endValue(value) {
    setStart(start);
}

void PParamEvent::moveStartKeepEnd(double d) {
    const double length = getLength();
    if (startValue != endValue && length > 0)
        startValue = static_cast<float>(startValue + d / length * (endValue - startValue));
    setStart(getStart() + d);
    setLength(length - d);
}

void PParamEvent::shortenBy(double d) {
    const double length = getLength();
    if (length - d < 0) {
        setLength(0);
        endValue = startValue;
        return;
    }
    if (startValue != endValue && length > 0)
        endValue = static_cast<float>(endValue - d / length * (endValue - startValue));
    setLength(length - d);
}
