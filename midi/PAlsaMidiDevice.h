#pragma once

// "ALSA MIDI": the interface on the ALSA sequencer (through RtMidi), with one
// output socket per sequencer port the program can write to and one input
// socket per port it can read, each named by the port's stable name. Ports
// the "JACK MIDI" interface already offers under the same name are left out.
// It sends from its own time-critical output thread, at each item's time.

#include "midi/PDriverMidiInterface.h"

#include <memory>
#include <string>
#include <vector>

class PAlsaMidiDevice : public PDriverMidiInterface {
    TARVEX_CLASS(PAlsaMidiDevice)

    static constexpr const char* interfaceName { "ALSA MIDI" };

    PAlsaMidiDevice() : PAlsaMidiDevice({}, {}) { }
    // Sockets for the named sequencer ports, registered with the studio.
    PAlsaMidiDevice(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs);

    // The interface over the sequencer's ports; null when the sequencer cannot be opened.
    static PAlsaMidiDevice* create();

private:
    // True when the studio's "JACK MIDI" interface has a port of that name or display name.
    static bool offeredByJack(const std::string& name, bool output);
};
