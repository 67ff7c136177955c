#pragma once

// The output window: one strip per output bus (pair of driver output ports) of the engine
// mixer. Up to three busses it has a fixed size; more scroll horizontally.

#include "graphed/GEditor.h"

class ZSPMixerDevice;

class JQOutputWindow : public GEditor {
    TARVEX_CLASS(JQOutputWindow)

    static constexpr const char* windowTitle { "ZSP Outputs" };
    static constexpr std::uint32_t windowStyle { 0x31F3 };
    static constexpr int backgroundColour { 10 };
    static constexpr int stripHeight { 340 };
    // The master strip's height, which the scrolling row takes.
    static constexpr int rowHeight { 356 };
    static constexpr int fixedBusses { 3 };
    static constexpr int scrollBarMetric { 6 };

    JQOutputWindow() = default;
    // Built, counted among the mixer's output views and shown; without busses not shown.
    explicit JQOutputWindow(ZSPMixerDevice* mixer);
    ~JQOutputWindow() override;

    // The device's outputs window kind: the open window comes to the front, else a new one.
    static CmObject* open(ZSPMixerDevice* mixer);
    // Every strip shows its speaker names again.
    void refreshStrips();
    // A new speaker arrangement of the mixer renames the strips' speakers.
    void update(CmObject* sender, FChangeMessage message) override;
    // Keys go on to the program's key commands.
    bool keyDown(const UKeyCode&) override { return false; }

    int getBusCount() const { return busses; }

private:
    void addStrips(UView* into, int stripHeight);

    ZSPMixerDevice* mixer { nullptr };  // not retained
    int busses { 0 };
};
