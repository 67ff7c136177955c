#pragma once

// The track mixer's control strip, drawn like the engine mixer's common control strip. Only
// its read and write automation switches act (on the device); the device answers no other
// of the parameters the rest are bound to, so they work on values of their own.

#include "gui/views/UImage.h"

class PMixerDevice;
class PMixerWindow;
class UValue;

class PTrackMixerControlStrip : public UImage {
    TARVEX_CLASS(PTrackMixerControlStrip)

    static constexpr int width { 60 };
    static constexpr int stripHeight { 340 };

    PTrackMixerControlStrip() = default;
    PTrackMixerControlStrip(PMixerWindow* window, PMixerDevice* device);
    CmObject* clone() const override { return nullptr; }

    PMixerWindow* getMixerWindow() const { return window; }
    PMixerDevice* getDevice() const { return device; }

private:
    void addSwitch(const URect& frame, UValue* value, int bitmap, std::uint16_t style);

    // Neither retained: the window holds the strip, the device outlives the window.
    PMixerWindow* window { nullptr };
    PMixerDevice* device { nullptr };
};
