#pragma once

// The stereo channel's fader strip: one fader between the left and right meters, pan and mute.

#include "gui/views/UImage.h"

class DS2416BaseChannel;

class DS2416StereoFaderChannelStrip : public UImage {
    TARVEX_CLASS(DS2416StereoFaderChannelStrip)

    DS2416StereoFaderChannelStrip() = default;
    explicit DS2416StereoFaderChannelStrip(DS2416BaseChannel* channel);

    // The view's fields and the channel; the controls are not copied.
    CmObject* clone() const override { return new DS2416StereoFaderChannelStrip(*this); }

    DS2416BaseChannel* getChannel() const { return channel; }

private:
    DS2416BaseChannel* channel { nullptr };
};
