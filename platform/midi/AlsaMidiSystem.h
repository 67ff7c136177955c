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

    // False, with both lists empty, when the sequencer cannot be opened.
    static bool listPorts(std::vector<std::string>& outputs, std::vector<std::string>& inputs);
    // "Client:Port 128:0" becomes "Client:Port".
    static std::string stableName(const std::string& portName);
};
