#pragma once

// A narrow fader strip: the fader section with pan and link, and the channel's name at its foot.

#include "gui/views/UImage.h"

class DS2416BaseChannel;

class DS2416FaderChannelStrip : public UImage {
    TARVEX_CLASS(DS2416FaderChannelStrip)

    DS2416FaderChannelStrip() = default;
    DS2416FaderChannelStrip(DS2416BaseChannel* channel, bool withSolo);

    // The view's fields and the channel; the controls are not copied.
    CmObject* clone() const override { return new DS2416FaderChannelStrip(*this); }

    DS2416BaseChannel* getChannel() const { return channel; }

private:
    DS2416BaseChannel* channel { nullptr };
};
