#pragma once

// The "DSP-Factory Output Patchbay" window: the patchbay view and the clock view of each
// board side by side, in the order of the channels it is given. Its size follows the
// number of boards and cannot be changed.

#include "graphed/GEditor.h"

#include <cstdint>
#include <vector>

class DS2416BaseChannel;
class DS2416Device;
class URowColumn;
class UView;

class DS2416RoutingWindow : public GEditor {
    TARVEX_CLASS(DS2416RoutingWindow)

    static constexpr std::uint32_t windowStyle { 0x31FA };
    static constexpr const char* title { "DSP-Factory Output Patchbay" };
    static constexpr int viewKind { 0 };

    // An empty window for the class registry: no device, nothing shown.
    DS2416RoutingWindow() = default;
    // The channels are the device's patchbays and clocks (ids 86 to 89 that exist); builds
    // and shows.
    DS2416RoutingWindow(const URect& frame, DS2416Device* device, const std::vector<DS2416BaseChannel*>& channels);
    DS2416RoutingWindow(const DS2416RoutingWindow&) = delete;
    DS2416RoutingWindow& operator=(const DS2416RoutingWindow&) = delete;
    ~DS2416RoutingWindow() override;

    // The panel: a new window each time, where the window was last moved to.
    static DS2416RoutingWindow* open(DS2416Device* device);

    void frameMoved() override;
    bool keyDown(const UKeyCode&) override { return false; }

    URowColumn* getRow() const { return row; }
    const std::vector<UView*>& getViews() const { return views; }

private:
    DS2416Device* device { nullptr };
    URowColumn* row { nullptr };
    std::vector<UView*> views;
    std::vector<DS2416BaseChannel*> channels;
};
