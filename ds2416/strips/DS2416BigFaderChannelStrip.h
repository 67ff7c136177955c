#pragma once

// The channel section (attenuator, delay, phase) above a whole fader strip.

#include "gui/views/UImage.h"

class DS2416BaseChannel;

class DS2416BigFaderChannelStrip : public UImage {
    TARVEX_CLASS(DS2416BigFaderChannelStrip)

    DS2416BigFaderChannelStrip() = default;
    DS2416BigFaderChannelStrip(DS2416BaseChannel* channel, bool withSolo);

    DS2416BaseChannel* getChannel() const { return channel; }

private:
    DS2416BaseChannel* channel { nullptr };
};
