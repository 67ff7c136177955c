#pragma once

// A channel's aux sends: level, on and post per aux; aux 5 and 6 only for the input channels.

#include "gui/views/UImage.h"

class DS2416BaseChannel;

class DS2416AuxChannelStrip : public UImage {
    TARVEX_CLASS(DS2416AuxChannelStrip)

    DS2416AuxChannelStrip() = default;
    explicit DS2416AuxChannelStrip(DS2416BaseChannel* channel);

    // The view's fields and the channel; the controls are not copied.
    CmObject* clone() const override { return new DS2416AuxChannelStrip(*this); }

    DS2416BaseChannel* getChannel() const { return channel; }

private:
    DS2416BaseChannel* channel { nullptr };
};
