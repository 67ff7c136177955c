#pragma once

// The four EQ bands of a channel, each with bypass, Q, frequency and gain.

#include "gui/views/UImage.h"

class DS2416BaseChannel;

class DS2416EQChannelStrip : public UImage {
    TARVEX_CLASS(DS2416EQChannelStrip)

    DS2416EQChannelStrip() = default;
    explicit DS2416EQChannelStrip(DS2416BaseChannel* channel);

    // The view's fields and the channel; the controls are not copied.
    CmObject* clone() const override { return new DS2416EQChannelStrip(*this); }

    DS2416BaseChannel* getChannel() const { return channel; }

private:
    DS2416BaseChannel* channel { nullptr };
};
