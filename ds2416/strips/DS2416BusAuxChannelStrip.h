#pragma once

// A bus or aux master's strip: the fader section without pan, link or solo, the name in black.

#include "gui/views/UImage.h"

class DS2416BaseChannel;

class DS2416BusAuxChannelStrip : public UImage {
    TARVEX_CLASS(DS2416BusAuxChannelStrip)

    DS2416BusAuxChannelStrip() = default;
    explicit DS2416BusAuxChannelStrip(DS2416BaseChannel* channel);

    DS2416BaseChannel* getChannel() const { return channel; }

private:
    DS2416BaseChannel* channel { nullptr };
};
