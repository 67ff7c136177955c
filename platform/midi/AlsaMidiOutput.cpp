#include "platform/midi/AlsaMidiOutput.h"

#include "platform/midi/AlsaMidiSystem.h"
#include "zspdll/SystemAudioMessages.h"

#include <RtMidi.h>

#include <vector>

namespace {

// The number of the port with the stable name, or the port count when none has it.
template <typename Port>
unsigned findPort(Port& port, const std::string& name) {
    const unsigned count = port.getPortCount();
    for (unsigned index = 0; index < count; ++index)
        if (AlsaMidiSystem::stableName(port.getPortName(index)) == name) return index;
    return count;
}

}  // namespace

AlsaMidiOutput::AlsaMidiOutput(std::string name) : name(std::move(name)) {
}

AlsaMidiOutput::~AlsaMidiOutput() {
    close();
}

bool AlsaMidiOutput::open() {
    std::lock_guard<std::mutex> hold(portLock);
    if (port) return true;
    if (!AlsaMidiSystem::sequencerPresent()) return false;
    zsp::SystemAudioMessages::silence();
    try {
        auto opening = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, AlsaMidiSystem::clientName);
        const unsigned number = findPort(*opening, name);
        if (number == opening->getPortCount()) return false;
        opening->openPort(number, AlsaMidiSystem::clientName);
        port = std::move(opening);
    } catch (const RtMidiError&) {
        return false;
    }
    opened.store(true, std::memory_order_release);
    return true;
}

void AlsaMidiOutput::close() {
    std::lock_guard<std::mutex> hold(portLock);
    opened.store(false, std::memory_order_release);
    port.reset();
}

void AlsaMidiOutput::send(const std::uint8_t* bytes, int count, double) {
    if (count <= 0) return;
    std::lock_guard<std::mutex> hold(portLock);
    if (!port) return;
    try {
        if (bytes[0] >= 0x80) {
            port->sendMessage(bytes, static_cast<std::size_t>(count));
            return;
        }
        std::vector<unsigned char> message;
        message.reserve(static_cast<std::size_t>(count) + 1);
        message.push_back(sysexStart);
        message.insert(message.end(), bytes, bytes + count);
        port->sendMessage(&message);
    } catch (const RtMidiError&) {
        // A port that went away mid-run: the message is lost, as on a pulled cable.
    }
}
