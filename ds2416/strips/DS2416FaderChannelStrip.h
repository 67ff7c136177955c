#pragma once

// A narrow fader strip: the fader section with pan and link, and the channel's name at its foot.

#include "gui/views/UImage.h"

class DS2416BaseChannel;

class DS2416FaderChannelStrip : public UImage {
    TARVEX_CLASS(DS2416FaderChannelStrip)

    DS2416FaderChannelStrip() = default;
    DS2416FaderChannelStrip(DS2416BaseChannel* channel, bool withSolo);

    DS2416BaseChannel* getChannel() const { return channel; }

private:
    DS2416BaseChannel* channel { nullptr };
};
