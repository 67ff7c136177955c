#pragma once

// The narrow strip of a MIDI track in the track mixer: its channel's pan and
// volume on bitmap sliders over the strip's background picture.

#include "devices/PChannelView.h"

#include <cstdint>

class PMidiChannel;
class UBitmapSlider;

class PMidiChannelStrip : public PChannelView {
    TARVEX_CLASS(PMidiChannelStrip)

    static constexpr int width { 60 };
    static constexpr int height { 340 };
    static constexpr int backgroundBitmap { 18300 };
    static constexpr int faderHandleBitmap { 18310 };
    static constexpr int panHandleBitmap { 18311 };
    static constexpr std::uint32_t panStyle { 296 };
    static constexpr std::uint32_t faderStyle { 257 };
    // The track mixer's window defaults a fresh installation starts from.
    static constexpr const char* mixerSection { "TrackMixer" };
    static constexpr int mixerLeft { 100 };
    static constexpr int mixerTop { 100 };
    static constexpr int mixerWidth { 480 };
    static constexpr int scrollBarMetric { 6 };
    static constexpr const char* hookName { "PMidiChannelStrip" };

    PMidiChannelStrip() = default;
    // The channel is not retained: the strip goes before its channel.
    explicit PMidiChannelStrip(PMidiChannel* channel);

    CmObject* clone() const override { return nullptr; }
    bool drawContent(const URect& updateRect) override;

    UBitmapSlider* getFader() const { return fader; }
    UBitmapSlider* getPanSlider() const { return pan; }

    static bool startUp();
    static bool shutDown();

private:
    UBitmapSlider* fader { nullptr };
    UBitmapSlider* pan { nullptr };
};
