#pragma once

// The bus/aux console: one fader strip per bus and aux master in 50-pixel columns under
// a horizontal scroll bar; the window's width snaps to whole columns and its frame and
// scroll position go back into the setup.

#include "graphed/GEditor.h"

#include <vector>

class DS2416BaseChannel;
class DS2416BusAuxSetup;
class DS2416Device;
class URowColumn;
class UScrollView;

class DS2416BusAuxWindow : public GEditor {
    TARVEX_CLASS(DS2416BusAuxWindow)

    static constexpr std::uint32_t windowStyle { 0x33FB };
    static constexpr const char* title { "DSP-Factory Bus/Aux Console" };
    static constexpr int columnWidth { 50 };
    static constexpr int stripKind { 30 };
    static constexpr int barMetric { 6 };
    static constexpr int stripHeight { 223 };

    // An empty window for the class registry: no device, nothing shown.
    DS2416BusAuxWindow() = default;
    // The channels are the device's buses and aux masters in its order; builds and shows.
    DS2416BusAuxWindow(DS2416BusAuxSetup* setup, DS2416Device* device, const std::vector<DS2416BaseChannel*>& channels);
    ~DS2416BusAuxWindow() override;

    bool keyDown(const UKeyCode&) override { return false; }
    void frameMoved() override;
    bool layoutSubviews(const URect& oldClientRect) override;

    // The open bus/aux console, or null.
    static DS2416BusAuxWindow* getOpen();
    URowColumn* getRow() const { return row; }
    UScrollView* getScrollView() const { return scrollView; }

private:
    void storeFrame();

    DS2416BusAuxSetup* setup { nullptr };
    DS2416Device* device { nullptr };
    std::vector<DS2416BaseChannel*> channels;
    URowColumn* row { nullptr };
    UScrollView* scrollView { nullptr };
};
