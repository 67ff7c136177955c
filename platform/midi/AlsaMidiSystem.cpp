#include "platform/midi/AlsaMidiSystem.h"

#include "zspdll/SystemAudioMessages.h"

#include <RtMidi.h>

#include <unistd.h>

#include <cctype>

namespace {

// Every port whose name does not belong to the program's own clients.
template <typename Port>
std::vector<std::string> foreignPorts(Port& port) {
    std::vector<std::string> names;
    const unsigned count = port.getPortCount();
    for (unsigned index = 0; index < count; ++index) {
        const std::string name = AlsaMidiSystem::stableName(port.getPortName(index));
        if (name.rfind(AlsaMidiSystem::clientName, 0) == 0) continue;
        if (!name.empty()) names.push_back(name);
    }
    return names;
}

}  // namespace

bool AlsaMidiSystem::listPorts(std::vector<std::string>& outputs, std::vector<std::string>& inputs) {
    outputs.clear();
    inputs.clear();
    if (!sequencerPresent()) return false;
    zsp::SystemAudioMessages::silence();
    try {
        RtMidiOut out(RtMidi::LINUX_ALSA, clientName);
        RtMidiIn in(RtMidi::LINUX_ALSA, clientName);
        outputs = foreignPorts(out);
        inputs = foreignPorts(in);
        return true;
    } catch (const RtMidiError&) {
        outputs.clear();
        inputs.clear();
        return false;
    }
}

std::string AlsaMidiSystem::stableName(const std::string& portName) {
    const std::size_t space = portName.find_last_of(' ');
    if (space == std::string::npos) return portName;
    const std::string tail = portName.substr(space + 1);
    const std::size_t colon = tail.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == tail.size()) return portName;
    for (std::size_t index = 0; index < tail.size(); ++index)
        if (index != colon && !std::isdigit(static_cast<unsigned char>(tail[index]))) return portName;
    return portName.substr(0, space);
}

bool AlsaMidiSystem::sequencerPresent() {
    return access(sequencerDevice, R_OK | W_OK) == 0;
}
