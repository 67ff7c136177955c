#include "platform/midi/AlsaMidiInput.h"

#include "platform/midi/AlsaMidiSystem.h"
#include "platform/midi/MidiClock.h"
#include "zspdll/SystemAudioMessages.h"

#include <RtMidi.h>

AlsaMidiInput::AlsaMidiInput(std::string name) : name(std::move(name)) {
}

AlsaMidiInput::~AlsaMidiInput() {
    close();
}

bool AlsaMidiInput::open(MidiInputReceiver* newReceiver) {
    if (!newReceiver) return false;
    close();
    if (!AlsaMidiSystem::sequencerPresent()) return false;
    zsp::SystemAudioMessages::silence();
    try {
        auto opening = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, AlsaMidiSystem::clientName);
        unsigned number = 0;
        const unsigned count = opening->getPortCount();
        while (number < count && AlsaMidiSystem::stableName(opening->getPortName(number)) != name) ++number;
        if (number == count) return false;
        {
            std::lock_guard<std::mutex> hold(receiverLock);
            receiver = newReceiver;
        }
        // System-exclusive and timing messages come in; active sensing stays out.
        opening->ignoreTypes(false, false, true);
        opening->setCallback(&AlsaMidiInput::arrived, this);
        opening->openPort(number, AlsaMidiSystem::clientName);
        port = std::move(opening);
        return true;
    } catch (const RtMidiError&) {
        std::lock_guard<std::mutex> hold(receiverLock);
        receiver = nullptr;
        return false;
    }
}

void AlsaMidiInput::close() {
    {
        std::lock_guard<std::mutex> hold(receiverLock);
        receiver = nullptr;
    }
    // RtMidi joins its input thread when the port goes.
    port.reset();
}

bool AlsaMidiInput::isOpen() const {
    std::lock_guard<std::mutex> hold(receiverLock);
    return receiver != nullptr;
}

// RtMidi's time is the distance to the previous message; the program stamps
// the arrival on its own clock instead.
void AlsaMidiInput::arrived(double, std::vector<unsigned char>* message, void* self) {
    const double time = MidiClock::now();
    auto* input = static_cast<AlsaMidiInput*>(self);
    std::lock_guard<std::mutex> hold(input->receiverLock);
    if (!input->receiver || !message || message->empty()) return;
    input->receiver->receiveBytes(time, message->data(), static_cast<int>(message->size()));
}
