#pragma once

// The engine performance panel ("ZSP Performance"): the engine's processing and disk
// loads as two bar meters, each with an overload lamp. While it is open the mixer
// device has the engine measure its load; it opens where the last one was closed.

#include "gui/geometry/UPoint.h"
#include "gui/windows/UPanel.h"

class ZSPMixerDevice;

class ZSPPerformanceWindow : public UPanel {
    TARVEX_CLASS(ZSPPerformanceWindow)

    static constexpr const char* windowTitle { "ZSP Performance" };
    static constexpr std::uint32_t windowStyle { 242 };
    static constexpr int openingSize { 100 };

    ZSPPerformanceWindow() = default;
    // Built, the load measurement switched on, shown.
    explicit ZSPPerformanceWindow(ZSPMixerDevice* mixer);
    // The load measurement is switched off again.
    ~ZSPPerformanceWindow() override;

    // The device's performance window kind: the open window comes to the front, else a new one.
    static CmObject* open(ZSPMixerDevice* mixer);
    // A visible window leaves its place for the next one.
    bool close() override;

    // Where the next window opens.
    static UPoint getRememberedLocation() { return remembered; }

private:
    static inline UPoint remembered { 100, 100 };

    ZSPMixerDevice* mixer { nullptr };  // not retained
};
