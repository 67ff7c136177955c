#include "devices/PParamEvent.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(PParamEvent, PEvent, 0)

PParamEvent::PParamEvent(double start, std::int32_t tag, float value) : tag(tag), startValue(value), endValue(value) {
    setStart(start);
}
