#pragma once

// The EQ curve at the foot of the EQ strip: the magnitude response of a channel's four
// bands over 20 Hz to 20 kHz on a cubic axis, a numbered handle per band that is on, and
// the drags that move a band's frequency, gain and Q or switch a band on at a click. The
// grid is part of the strip's background; the display draws the curve and handles over it.
// The bands are designed by the same model the engine's equaliser filters with.

#include "gui/views/UView.h"

#include <array>
#include <vector>

class UBitmap;
class UControl;
class UDrawPort;
class UPressTracker;
class UValue;

class ZSPEqDisplay : public UView {
    TARVEX_CLASS(ZSPEqDisplay)

    static constexpr int bandCount { 4 };
    static constexpr int leftMargin { 17 };
    static constexpr int topMargin { 6 };
    // Curve entries that are not drawn: below the bottom, and beyond half the rate.
    static constexpr double gap { -1000.0 };
    static constexpr double beyondNyquist { -10000.0 };
    static constexpr double lowestFrequency { 20.0 };
    static constexpr double highestFrequency { 20000.0 };
    // The two response tables meet here.
    static constexpr double tableSplit { 1000.0 };
    // Handles closer than this (squared pixels) are hit; a drag this far out switches off.
    static constexpr int handleHitSquared { 100 };
    static constexpr int switchOffMargin { 30 };
    // Scheme colours of the curve and the handles, with the master switch on and off.
    static constexpr int curveColour { 7 };
    static constexpr int curveOffColour { 15 };
    static constexpr int selectedHandleColour { 12 };
    static constexpr int handleColour { 18 };
    static constexpr int handleOffColour { 19 };
    static constexpr int contextMenuMessage { 2005 };
    // The upper frequency of each band's region; a click there picks that band first.
    static constexpr double regionTops[bandCount] { 500.0, 5000.0, 10000.0, 20000.0 };

    // The strip's controls of one band; the type value is the channel's (bands 0 and 3).
    struct Band {
        UControl* on { nullptr };
        UControl* frequency { nullptr };
        UControl* gain { nullptr };
        UControl* q { nullptr };
        UValue* type { nullptr };
    };

    ZSPEqDisplay() = default;
    // The background is retained; the controls are the strip's subviews and live with it.
    ZSPEqDisplay(const URect& frame, UBitmap* background, UControl* master, const std::array<Band, bandCount>& bands);
    ZSPEqDisplay(const ZSPEqDisplay&) = delete;
    ZSPEqDisplay& operator=(const ZSPEqDisplay&) = delete;
    ~ZSPEqDisplay() override;

    // The strip changed a band's type value (none: the band is a peak).
    void setTypeValue(int band, UValue* type);
    // The curve and handles again from the bands' values; redraws.
    void recompute();

    bool drawSubviews(const URect& updateRect) override;
    bool mouseDown(const UPoint& point) override;
    bool mouseUp(const UPoint& point) override;
    int handleMessage(FMessage* message) override;

    // The axes.
    int getPointCount() const { return points; }
    int getMiddle() const { return middle; }
    double xToFrequency(int x) const;
    int frequencyToX(double frequency) const;
    int gainToY(int gain) const;
    int yToGain(int y) const;
    static int distanceToQ(int dx, int dy);

    const std::vector<double>& getCurve() const { return curve; }
    bool hasHandle(int band) const { return handles[static_cast<std::size_t>(band)].shown; }
    const UPoint& getHandle(int band) const { return handles[static_cast<std::size_t>(band)].at; }
    int getSelectedBand() const { return selected; }
    // The band a click at the point would switch on, or -1.
    int freeBandAt(const UPoint& point) const;
    int nearestHandle(const UPoint& point, int* squaredDistance) const;

private:
    struct Handle {
        bool shown { false };
        UPoint at;
    };

    void setUpAxes();
    bool masterOn() const;
    int regionOf(double frequency) const;
    double sampleRate() const;
    int bandType(int band) const;
    void multiplyBand(int band, double nyquist, std::vector<double>& magnitude);
    void toCurve(const std::vector<double>& magnitude, double nyquist);
    void drawCurve(UDrawPort& port) const;
    void drawHandles(UDrawPort& port) const;
    void drag(UPressTracker& tracker);
    void dragStep(const UPoint& pointer, int modifiers, int buttons, bool& lastOn);
    static void takeForEdit(UValue& value);

    UBitmap* background { nullptr };
    UControl* master { nullptr };
    std::array<Band, bandCount> bands {};
    std::array<Handle, bandCount> handles {};
    int points { 0 };
    int middle { 0 };
    double k { 0.0 };
    std::vector<double> curve;
    int selected { -1 };
};
