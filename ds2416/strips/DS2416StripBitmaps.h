#pragma once

// The console strips' bitmaps, loaded once from the program's resources by number and
// shared by every strip and window; released by the shut-down.

#include "gui/geometry/URect.h"

class UBitmap;

class DS2416StripBitmaps {
public:
    // Backgrounds.
    static constexpr int stereoFaderStrip { 23000 };
    static constexpr int faderView { 23001 };
    static constexpr int busAssignView { 23002 };
    static constexpr int auxAssignView { 23003 };
    static constexpr int busStrip { 23004 };
    static constexpr int auxStrip { 23005 };
    static constexpr int eqStrip { 23006 };
    static constexpr int dynamicsStrip { 23007 };
    static constexpr int blankStrip { 23008 };
    static constexpr int bigFaderStrip { 23009 };
    static constexpr int automationStrip { 23010 };
    static constexpr int narrowStrip { 23011 };
    static constexpr int wideStrip { 23012 };
    // Faders, meters and the pan slider.
    static constexpr int faderTrack { 23040 };
    static constexpr int greyCap { 23041 };
    static constexpr int redCap { 23042 };
    static constexpr int blueCap { 23043 };
    static constexpr int meterUnlit { 23045 };
    static constexpr int meterLit { 23046 };
    static constexpr int reductionUnlit { 23047 };
    static constexpr int reductionLit { 23048 };
    static constexpr int panTrack { 23049 };
    static constexpr int panHandle { 18311 };
    // Switches, knobs, menus and labels.
    static constexpr int wideButton { 23030 };
    static constexpr int soloButton { 23031 };
    static constexpr int assignButton { 23032 };
    static constexpr int muteButton { 23034 };
    static constexpr int showButton { 23036 };
    static constexpr int linkOdd { 23037 };
    static constexpr int linkEven { 23038 };
    static constexpr int greyKnob { 23050 };
    static constexpr int greenKnob { 23051 };
    static constexpr int redKnob { 23052 };
    static constexpr int blueKnob { 23053 };
    static constexpr int patchMenu { 23062 };
    static constexpr int dynamicsMenu { 23063 };
    static constexpr int muteLabel { 23060 };
    static constexpr int soloLabel { 23061 };
    static constexpr int inputLabel { 23064 };
    // Not among the resources: the automation strip's file menu image stays empty.
    static constexpr int fileMenuImage { 23065 };

    // Loaded on first use; a bitmap that cannot be loaded draws nothing.
    static UBitmap* get(int id);
    // (0, 0, width, height) of the bitmap; empty when it could not be loaded.
    static URect frameOf(int id);
    static void releaseAll();
};
