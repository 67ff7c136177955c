#pragma once

// A pan position 0..32767 (centre 16128..16639), shown by side and distance from the
// centre, or in mode 2 as the two channel levels the stereo pan law gives.

#include "gui/values/UIntValue.h"

class ZSPPanValue : public UIntValue {
    TARVEX_CLASS(ZSPPanValue)

    static constexpr int maxPosition { 32767 };
    static constexpr int levelsMode { 2 };
    // The largest distance from the centre a typed side takes (the pan volume's too).
    static constexpr float farthest { 64.0f };

    ZSPPanValue() : UIntValue(0, maxPosition) { }
    ZSPPanValue(const ZSPPanValue& other) = default;

    CmObject* clone() const override { return new ZSPPanValue(*this); }
    // In the levels mode "left  right" in dB; otherwise the display text.
    void toString(CmText& out) const override;
    // "L 12", "<C>", "R 30"; a front/rear value shows "F 12" and "R 30 ".
    void toDisplayString(CmText& out) const override;
    // "R"/"r" or "L"/"l" and a distance (levels mode: a level in dB) for that side.
    void fromString(const char* text) override;

    void setPanMode(int mode) { panMode = mode; }
    int getPanMode() const { return panMode; }
    void setFrontRear(bool on) { frontRear = on; }
    bool isFrontRear() const { return frontRear; }
    // The centre gain of the engine's stereo pan law in use.
    static double centreGain();

private:
    void levelsText(CmText& out) const;
    int positionOfLevel(float db, bool right) const;
    int positionOfDistance(float distance, bool right) const;

    int panMode { levelsMode };
    bool frontRear { false };
};
