#include "midi/editors/PMidiEventFilter.h"

#include "midi/MMidiEvent.h"

bool PMidiEventFilter::accept(const MEvent* event) {
    if (!event || !event->isKindOf(className.getChars())) return false;
    if (number == anyNumber) return true;
    const auto* midi = dynamic_cast<const MMidiEvent*>(event);
    return midi && midi->getData1() == number;
}
