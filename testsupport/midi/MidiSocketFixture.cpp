#include "testsupport/midi/MidiSocketFixture.h"

#include "midi/PSysexEvent.h"

#include <ostream>

namespace miditest {

void RecordingReceiver::receiveMidi(std::intptr_t, PMidiEvent* received) {
    Received entry { received->getStatus(), received->getData1(), received->getData2(), received->getStart(), {} };
    if (received->isKindOf("PSysexEvent")) {
        const auto* sysex = static_cast<const PSysexEvent*>(received);
        for (int index = 0; index < sysex->getByteCount(); ++index) entry.sysex.push_back(sysex->byteAt(index));
    }
    std::lock_guard<std::mutex> hold(lock);
    items.push_back(std::move(entry));
}

std::vector<Received> RecordingReceiver::taken() {
    std::lock_guard<std::mutex> hold(lock);
    return std::exchange(items, {});
}

std::vector<Wire> wireOf(const std::vector<MidiLoopbackOutput::SentMessage>& sent) {
    std::vector<Wire> wires;
    for (const auto& message : sent) wires.push_back({ message.bytes, message.dueTime });
    return wires;
}

void PrintTo(const Wire& wire, std::ostream* out) {
    *out << std::hex;
    for (std::uint8_t byte : wire.bytes) *out << int(byte) << ' ';
    *out << std::dec << "@" << wire.due;
}

FSharedHolder<PMidiEvent> item(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, double start,
                               double length) {
    FSharedHolder<PMidiEvent> made(new PMidiEvent(status, data1, data2));
    made->setStart(start);
    made->setLength(length);
    return made;
}

void MidiStudioTest::SetUp() {
    studio = std::make_unique<PStudio>();
    loopback = new PLoopbackMidiInterface(2, 1);
    studio->addDevice(loopback, 0);
    loopback->release();
}

void MidiStudioTest::TearDown() {
    loopback->deactivate();
    studio.reset();
}

}  // namespace miditest
