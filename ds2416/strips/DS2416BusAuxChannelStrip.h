#pragma once

// A bus or aux master's strip: the fader section without pan, link or solo, the name in black.

#include "gui/views/UImage.h"

class DS2416BaseChannel;

class DS2416BusAuxChannelStrip : public UImage {
    TARVEX_CLASS(DS2416BusAuxChannelStrip)

    DS2416BusAuxChannelStrip() = default;
    explicit DS2416BusAuxChannelStrip(DS2416BaseChannel* channel);

    // The view's fields and the channel; the controls are not copied.
    CmObject* clone() const override { return new DS2416BusAuxChannelStrip(*this); }

    DS2416BaseChannel* getChannel() const { return channel; }

private:
    DS2416BaseChannel* channel { nullptr };
};
