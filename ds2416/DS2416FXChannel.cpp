#include "ds2416/DS2416FXChannel.h"

#include "collect/FClass.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(DS2416FXChannel, DS2416InputChannel, 0)

DS2416FXChannel::DS2416FXChannel(const char* name, DS2416Device* device, int channelId)
    : DS2416InputChannel(name, device, channelId) {
    if (getCardChannel() >= firstReturnCardChannel) {
        char text[16] {};
        std::snprintf(text, sizeof text, "FX-Ret %d", getCardChannel() + 4 * getBoard() - 19);
        setChannelName(text);
    }
    setLinked(true);
    slot(linkId)->setValue(1);
}

int DS2416FXChannel::sendToCard(std::int32_t id, int value) {
    switch (id) {
    case soloId:
    case delayTimeId:
    case delayEnableId: return 0;
    case muteId: DS2416Channel::setMuted(value != 0); return 1;
    default: break;
    }
    if (id >= auxLevelId(4) && id <= lastAuxId) return 0;
    return DS2416InputChannel::sendToCard(id, value);
}
