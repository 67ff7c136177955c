#pragma once

// An effect return of the DS2416 card: an input strip that is always stereo-linked,
// has no solo, no delay and only four aux sends, and mutes on its own.

#include "ds2416/DS2416InputChannel.h"

class DS2416FXChannel : public DS2416InputChannel {
    TARVEX_CLASS(DS2416FXChannel)

    DS2416FXChannel() = default;
    DS2416FXChannel(const char* name, DS2416Device* device, int channelId);

    CmObject* clone() const override { return nullptr; }
    // Solo, delay and aux sends 5 and 6 are not written; the mute goes to the card itself.
    int sendToCard(std::int32_t id, int value) override;
};
