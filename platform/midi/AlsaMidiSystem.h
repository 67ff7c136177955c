#pragma once

// The ALSA sequencer as the program sees it through RtMidi: whether it answers,
// and the names of its ports without the client:port numbers, which change
// from one boot to the next.

#include <string>
#include <vector>

class AlsaMidiSystem {
public:
    // The name the program's sequencer clients and ports carry.
    static constexpr const char* clientName { "Tarvex" };
    // The kernel's sequencer device; without it RtMidi fails and prints why on
    // the program's standard error, so nothing is tried.
    static constexpr const char* sequencerDevice { "/dev/snd/seq" };

    static bool sequencerPresent();

    // False, with both lists empty, when the sequencer cannot be opened.
    static bool listPorts(std::vector<std::string>& outputs, std::vector<std::string>& inputs);
    // "Client:Port 128:0" becomes "Client:Port".
    static std::string stableName(const std::string& portName);
};
