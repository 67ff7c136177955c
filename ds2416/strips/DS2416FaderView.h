#pragma once

// The fader section of every fader strip: fader and its value, level meter with hold
// display, and as asked pan, link, solo and mute (a centred mute without solo).

#include "gui/views/UImage.h"

class DS2416BaseChannel;

class DS2416FaderView : public UImage {
    TARVEX_CLASS(DS2416FaderView)

    // Channels from this id on (effect returns, stereo, buses) get the blue cap.
    static constexpr int firstBlueCapId { 40 };
    static constexpr int resetValue { 127 };

    DS2416FaderView() = default;
    DS2416FaderView(DS2416BaseChannel* channel, bool withSolo, bool withPan, bool withLink);

    // The view's fields; the controls are not copied.
    CmObject* clone() const override { return new DS2416FaderView(*this); }
};
