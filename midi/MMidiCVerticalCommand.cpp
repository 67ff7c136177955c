#include "midi/MMidiCVerticalCommand.h"

#include "collect/FClass.h"
#include "midi/MMidiEvent.h"

TARVEX_DEFINE_CLASS(MMidiCVerticalCommand, MMidiValueCommand, 0)

int MMidiCVerticalCommand::readValue(const MMidiEvent* from) const {
    return from->getValue();
}

void MMidiCVerticalCommand::writeValue(MMidiEvent* to, int newValue) const {
    to->setValue(newValue);
}
