#pragma once

// A double fader strip: the fader section beside the aux assign switches, the name at its foot.

#include "gui/views/UImage.h"

class DS2416BaseChannel;

class DS2416AuxFaderChannelStrip : public UImage {
    TARVEX_CLASS(DS2416AuxFaderChannelStrip)

    DS2416AuxFaderChannelStrip() = default;
    DS2416AuxFaderChannelStrip(DS2416BaseChannel* channel, bool withSolo);

    // The view's fields and the channel; the controls are not copied.
    CmObject* clone() const override { return new DS2416AuxFaderChannelStrip(*this); }

    DS2416BaseChannel* getChannel() const { return channel; }

private:
    DS2416BaseChannel* channel { nullptr };
};
