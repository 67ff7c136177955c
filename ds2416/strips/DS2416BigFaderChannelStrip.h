#pragma once

// The channel section (attenuator, delay, phase) above a whole fader strip.

#include "gui/views/UImage.h"

class DS2416BaseChannel;

class DS2416BigFaderChannelStrip : public UImage {
    TARVEX_CLASS(DS2416BigFaderChannelStrip)

    DS2416BigFaderChannelStrip() = default;
    DS2416BigFaderChannelStrip(DS2416BaseChannel* channel, bool withSolo);

    // The view's fields and the channel; the controls are not copied.
    CmObject* clone() const override { return new DS2416BigFaderChannelStrip(*this); }

    DS2416BaseChannel* getChannel() const { return channel; }

private:
    DS2416BaseChannel* channel { nullptr };
};
