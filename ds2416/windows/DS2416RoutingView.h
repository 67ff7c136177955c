#pragma once

// The output patchbay of one DS2416 board: a source menu for each of its 14 output pairs.
// It works only through the routing channel's values, so every choice reaches the card
// through the channel. The patchbay and clock views share a handful of bitmaps, loaded
// by the start-up and released by the shut-down.

#include "gui/geometry/URect.h"
#include "gui/views/UView.h"

class DS2416Device;
class DS2416Routing;
class UBitmap;

class DS2416RoutingView : public UView {
    TARVEX_CLASS(DS2416RoutingView)

    static constexpr const char* hookName { "DS2416RoutingView" };
    // The window's background pattern, the source menu box, the value box backdrop, the
    // clock source button and the vari-speed knob.
    static constexpr int patternBitmap { 23080 };
    static constexpr int menuBitmap { 23063 };
    static constexpr int valueBitmap { 23062 };
    static constexpr int sourceButtonBitmap { 23030 };
    static constexpr int knobBitmap { 23051 };
    static constexpr int firstRowTop { 8 };
    static constexpr int rowPitch { 20 };

    // The class registry's: nothing shown.
    DS2416RoutingView() = default;
    DS2416RoutingView(DS2416Device* device, DS2416Routing* routing);

    CmObject* clone() const override { return nullptr; }

    DS2416Device* getDevice() const { return device; }
    DS2416Routing* getRouting() const { return routing; }

    // The start-up and shut-down hooks' work; a view made before the start-up loads what
    // it needs itself.
    static bool loadRoutingBitmaps();
    static bool releaseRoutingBitmaps();
    // One of the five bitmaps above (loaded on first use), else null.
    static UBitmap* getRoutingBitmap(int id);
    static const URect& getRoutingFrame() { return routingFrame; }
    static const URect& getClockFrame() { return clockFrame; }

private:
    static URect routingFrame;
    static URect clockFrame;

    DS2416Device* device { nullptr };
    DS2416Routing* routing { nullptr };
};
