#pragma once

// The track mixer's window: the strips its channels supply beside a control strip styled
// like the engine mixer's. It opens where the defaults section "TrackMixer" places it and
// remembers its place there when it closes. Everything else is the mixer window's.

#include "devices/PMixerWindow.h"

class PTrackMixerDevice;

class PTrackMixerWindow : public PMixerWindow {
    TARVEX_CLASS(PTrackMixerWindow)

    static constexpr std::uint32_t windowStyle { 0x3F3 };
    static constexpr int left { 100 };
    static constexpr int top { 100 };
    // The opening frame's right edge: as wide as the control strip.
    static constexpr int right { 160 };
    static constexpr int stripHeight { 340 };
    static constexpr int scrollBarMetric { 6 };
    // Where the window opens and, on closing, where it was: "Location" and the client "Size".
    static constexpr const char* placementSection { "TrackMixer" };

    PTrackMixerWindow() = default;
    explicit PTrackMixerWindow(PTrackMixerDevice* device);

    // Found by its device.
    bool isWindowFor(CmObject* model) const;
    int handleMessage(FMessage* message) override;
    void destroy() override;

    static int scrollBarHeight();

private:
    // The remembered location and width; the height stays the strips' and the width within
    // what the strips allow.
    void takePlacement();
};
