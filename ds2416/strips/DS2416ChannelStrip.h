#pragma once

// The blank strip of the card's console: a grey panel without controls, shown where a channel has nothing for the section's kind.

#include "gui/views/UImage.h"

class DS2416BaseChannel;

class DS2416ChannelStrip : public UImage {
    TARVEX_CLASS(DS2416ChannelStrip)

    DS2416ChannelStrip() = default;
    explicit DS2416ChannelStrip(DS2416BaseChannel* channel);

    // The view's fields and the channel; the controls are not copied.
    CmObject* clone() const override { return new DS2416ChannelStrip(*this); }

    DS2416BaseChannel* getChannel() const { return channel; }

private:
    DS2416BaseChannel* channel { nullptr };
};
