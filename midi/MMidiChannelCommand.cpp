#include "midi/MMidiChannelCommand.h"

#include "collect/FClass.h"
#include "midi/MMidiEvent.h"

TARVEX_DEFINE_CLASS(MMidiChannelCommand, MMidiValueCommand, 0)

int MMidiChannelCommand::readValue(const MMidiEvent* from) const {
    return from->getChannel();
}

void MMidiChannelCommand::writeValue(MMidiEvent* to, int newValue) const {
    to->setChannel(newValue);
}
