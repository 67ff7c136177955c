#pragma once

// A studio device with one MIDI input and one MIDI output (input port 0 and
// output port 0, made by the kinds) that connects them at every activation to
// the ports its settings name. Machine control, metronome and remote
// surfaces derive from it.

#include "devices/PDevice.h"

class PPort;

class PMidiDevice : public PDevice {
    TARVEX_CLASS(PMidiDevice)

    static constexpr const char* factoryName { "MIDI Device" };
    // The settings, each a text naming a studio device or one of its ports.
    static constexpr const char* inputDeviceKey { "InputDevice" };
    static constexpr const char* inputPortKey { "InputPort" };
    static constexpr const char* outputDeviceKey { "OutputDevice" };
    static constexpr const char* outputPortKey { "OutputPort" };
    // Window kinds.
    static constexpr int deviceWindowKind { 0 };
    static constexpr int setupViewKind { 101 };

    PMidiDevice() : PMidiDevice(factoryName) { }
    explicit PMidiDevice(const char* name) : PDevice(name) { }

    // Activates the ports, then connects input port 0 to the stored device's
    // output port and output port 0 to its input port (by name, then by
    // display name); a stored port that no longer exists leaves it unconnected.
    bool activate() override;
    // Deactivates the ports and disconnects ports 0 from everything.
    bool deactivate() override;
    // Kind 0: the device window; kind 101: the setup view of its ports; else none.
    CmObject* openWindow(int kind) override;

    // The port a pair of settings of a device names: an output port of the
    // named device for the input settings, an input port for the output ones.
    static PPort* findStoredPort(const char* section, const char* deviceKey, const char* portKey, bool outputPort);
    // Stores the port's device name (empty when its owner is no device) and its name; none stores two empty texts.
    static void storePort(const char* section, const char* deviceKey, const char* portKey, const PPort* port);
    // The stored text, empty when none is stored.
    static CmText readTextSetting(const char* section, const char* key);
};
