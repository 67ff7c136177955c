#pragma once

// A double fader strip: the fader section beside the bus assign switches, the name at its foot.

#include "gui/views/UImage.h"

class DS2416BaseChannel;

class DS2416BusFaderChannelStrip : public UImage {
    TARVEX_CLASS(DS2416BusFaderChannelStrip)

    DS2416BusFaderChannelStrip() = default;
    DS2416BusFaderChannelStrip(DS2416BaseChannel* channel, bool withSolo);

    // The view's fields and the channel; the controls are not copied.
    CmObject* clone() const override { return new DS2416BusFaderChannelStrip(*this); }

    DS2416BaseChannel* getChannel() const { return channel; }

private:
    DS2416BaseChannel* channel { nullptr };
};
