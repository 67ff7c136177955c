#include "midi/tests/MidiSongFixture.h"

#include "engine/MListNode.h"
#include "midi/MMidiController.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/PMidiDriverOutSocket.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"

namespace miditest {

void MidiSongTest::SetUp() {
    MidiStudioTest::SetUp();
    socket = loopback->getOutSocket(0);
    track->getOutputPort()->connect(socket);
    socket->activate();
    track->retain();
    trackEvent = new MMidiTrackEvent("Keys", track.get());
    trackEvent->setLength(100.0);
    static_cast<MListNode*>(root->getNode())->insertEvent(trackEvent);
    project.setPlayFocus(nullptr, rootContext.get(), root.get());
}

void MidiSongTest::TearDown() {
    track->deactivate();
    project.setPlayFocus(nullptr, nullptr, nullptr);
    track->getOutputPort()->disconnectAll();
    MidiStudioTest::TearDown();
}

MMidiPartEvent* MidiSongTest::part(double start, double length) {
    auto* made = new MMidiPartEvent("Part", TTimeDomain::secondsDomain);
    made->setStart(start);
    made->setLength(length);
    static_cast<MListNode*>(trackEvent->getNode())->insertEvent(made);
    return made;
}

void MidiSongTest::add(MMidiPartEvent* into, MMidiEvent* event, double start) {
    event->setStart(start);
    static_cast<MListNode*>(into->getNode())->insertEvent(event);
}

void MidiSongTest::note(MMidiPartEvent* into, double start, double length, int key) {
    auto* made = new MMidiNote();
    made->setLength(length);
    made->setData1(static_cast<std::uint8_t>(key));
    made->setData2(100);
    add(into, made, start);
}

void MidiSongTest::controller(MMidiPartEvent* into, double start, int number, int value) {
    auto* made = new MMidiController();
    made->setData1(static_cast<std::uint8_t>(number));
    made->setData2(static_cast<std::uint8_t>(value));
    add(into, made, start);
}

std::vector<Wire> MidiSongTest::sentUpTo(double horizon) {
    socket->processDue(horizon);
    return wireOf(wire()->takeSent());
}

TTime MidiSongTest::seconds(double value) {
    return TTime(TTimeDomain::secondsDomain, value);
}

}  // namespace miditest
