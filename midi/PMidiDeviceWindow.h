#pragma once

// The window of a MIDI device: an editor window titled "MIDI Device
// Display", without views of its own.

#include "graphed/GEditor.h"

struct UTranslationRecord;

class PMidiDeviceWindow : public GEditor {
    TARVEX_CLASS(PMidiDeviceWindow)

    static constexpr std::uint32_t windowStyle { 255 };
    static UTranslationRecord titleText;

    PMidiDeviceWindow() : PMidiDeviceWindow(URect(50, 50, 450, 350)) { }
    explicit PMidiDeviceWindow(const URect& frame);
};
