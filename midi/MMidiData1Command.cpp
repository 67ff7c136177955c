#include "midi/MMidiData1Command.h"

#include "collect/FClass.h"
#include "midi/MMidiEvent.h"

TARVEX_DEFINE_CLASS(MMidiData1Command, MMidiValueCommand, 0)

int MMidiData1Command::readValue(const MMidiEvent* from) const {
    return from->getData1();
}

void MMidiData1Command::writeValue(MMidiEvent* to, int newValue) const {
    to->setData1(static_cast<std::uint8_t>(newValue));
}
