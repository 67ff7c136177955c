#pragma once

// "Default MIDI Ports": the device whose settings choose the studio's default
// MIDI input and output. It connects nothing itself; its activation sets the
// studio's defaults from the settings.

#include "midi/PMidiDevice.h"

class PDefaultMidiDevice : public PMidiDevice {
    TARVEX_CLASS(PDefaultMidiDevice)

    static constexpr const char* deviceName { "Default MIDI Ports" };
    static constexpr const char* inputName { "Input" };
    static constexpr const char* outputName { "Output" };
    static constexpr const char* startUpHookName { "PDefaultMidiDevice" };

    // The plain ports "Input" and "Output", not registered with the studio.
    PDefaultMidiDevice();

    // The stored device's output port becomes the default MIDI input, its
    // input port the default MIDI output (each only when found).
    bool activate() override;
    bool deactivate() override { return true; }
    // Before the setup view: the studio's current defaults go into the settings.
    CmObject* openWindow(int kind) override;

    // Stores the studio's current defaults under the four settings.
    void storeCurrentDefaults();
    // Makes the device and adds it to the studio.
    static bool startUp();
    // The studio's device kind.
    static CmObject* createForStudio(CmObject* studio);
};
