#include "tempo/MTempoEvent.h"

#include "collect/FClass.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(MTempoEvent, MEvent, 0)

std::int32_t MTempoEvent::getVertical() const {
    return static_cast<std::int32_t>(tempo * 100.0 + 0.5);
}

void MTempoEvent::setVertical(std::int32_t value) {
    tempo = std::max(static_cast<float>(value * 0.01), minimumTempo);
}
