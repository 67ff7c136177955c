#include "midi/MMidiData2Command.h"

#include "collect/FClass.h"
#include "midi/MMidiEvent.h"

TARVEX_DEFINE_CLASS(MMidiData2Command, MMidiValueCommand, 0)

int MMidiData2Command::readValue(const MMidiEvent* from) const {
    return from->getData2();
}

void MMidiData2Command::writeValue(MMidiEvent* to, int newValue) const {
    to->setData2(static_cast<std::uint8_t>(newValue));
}
