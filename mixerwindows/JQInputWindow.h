#pragma once

// The inputs window ("ZSP Inputs"): the audio driver's input ports in pairs, each pair with
// its ports' names, the switch that puts it in use and the labels the channels' input menus
// show. It handles no key itself.

#include "graphed/GEditor.h"

#include <cstdint>

class UKeyCode;
class ZSPMixerDevice;

class JQInputWindow : public GEditor {
    TARVEX_CLASS(JQInputWindow)

    static constexpr const char* hookName { "JQInputWindow" };
    static constexpr const char* windowTitle { "ZSP Inputs" };
    static constexpr const char* noInputsText { "No Inputs!" };
    // Document window bits, no background erase, size and place remembered by class name.
    static constexpr std::uint32_t windowStyle { 0x33F3 };
    static constexpr int width { 430 };
    static constexpr int headerHeight { 26 };
    static constexpr int rowHeight { 41 };
    static constexpr int headerBitmap { 18110 };
    static constexpr int rowBitmap { 18111 };
    static constexpr int switchBitmap { 18112 };
    static constexpr int scrollBarMetric { 6 };

    // Built and shown.
    JQInputWindow();

    // The mixer device's inputs window: an open one comes to the front; without input ports
    // the user is told and nothing opens.
    static CmObject* open(ZSPMixerDevice* mixer);
    // Renews an open inputs window's rows for the driver's ports now.
    static void rebuildOpen();
    static bool startUp();
    static bool shutDown();

    // Every row anew for the driver's input ports now.
    void build();
    bool keyDown(const UKeyCode&) override { return false; }

    int getBuiltPorts() const { return builtPorts; }

private:
    int builtPorts { 0 };
};
