#pragma once

// A channel's bus sends in pairs (levels, on switches, the pair's post switch) and stereo-mix.

#include "gui/views/UImage.h"

class DS2416BaseChannel;

class DS2416BusChannelStrip : public UImage {
    TARVEX_CLASS(DS2416BusChannelStrip)

    DS2416BusChannelStrip() = default;
    explicit DS2416BusChannelStrip(DS2416BaseChannel* channel);

    // The view's fields and the channel; the controls are not copied.
    CmObject* clone() const override { return new DS2416BusChannelStrip(*this); }

    DS2416BaseChannel* getChannel() const { return channel; }

private:
    DS2416BaseChannel* channel { nullptr };
};
