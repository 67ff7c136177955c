// The MIDI interfaces on the system's drivers: "JACK MIDI" against a jackd with
// the dummy backend (jack_midi_dump hears what the program plays, a JACK client
// of the test plays into it), the start-up hook that offers the interfaces the
// system has, and the sockets' message rules on the loopback driver.

#include "collect/FMessage.h"
#include "devices/PStudio.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "midi/PAlsaMidiDevice.h"
#include "midi/PAlsaMidiInSocket.h"
#include "midi/PAlsaMidiOutSocket.h"
#include "midi/PJackMidiDevice.h"
#include "midi/PJackMidiInSocket.h"
#include "midi/PJackMidiOutSocket.h"
#include "midi/PMidiDevice.h"
#include "midi/PMidiOutput.h"
#include "midi/PMidiSetupView.h"
#include "midi/PSysexEvent.h"
#include "platform/midi/AlsaMidiSystem.h"
#include "platform/midi/JackMidiClient.h"
#include "platform/midi/JackMidiOutput.h"
#include "platform/midi/MidiClock.h"
#include "platform/midi/MidiLoopbackInput.h"
#include "platform/midi/MidiLoopbackOutput.h"
#include "testsupport/BackgroundProcess.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/FileContents.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/engine/JackMidiPeer.h"
#include "testsupport/engine/JackServer.h"
#include "testsupport/midi/MidiSocketFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <sstream>

using namespace miditest;
using namespace std::chrono_literals;
using testsupport::BackgroundProcess;
using testsupport::JackMidiPeer;
using testsupport::JackServer;
using testsupport::waitUntil;

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr const char* dumpPort { "tvxdump:input" };

// The hex bytes of each message jack_midi_dump printed, in order.
std::vector<Bytes> dumpedBytes(const std::string& file) {
    std::vector<Bytes> messages;
    std::istringstream lines(testsupport::contentsOf(file));
    const std::regex pattern(R"(^\s*\d+:((?: [0-9a-f]{2})+))");
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (!std::regex_search(line, match, pattern)) continue;
        Bytes message;
        std::istringstream hex(match[1]);
        for (std::string pair; hex >> pair;) message.push_back(static_cast<std::uint8_t>(std::stoi(pair, nullptr, 16)));
        messages.push_back(std::move(message));
    }
    return messages;
}

PPort* portNamed(PDevice* device, const char* name, bool input) {
    const int count = input ? device->getNumInputs() : device->getNumOutputs();
    for (int index = 0; index < count; ++index) {
        PPort* port = input ? device->getInput(index) : device->getOutput(index);
        if (std::string(port->getNameText().getChars()) == name) return port;
    }
    return nullptr;
}

std::vector<std::string> menuTexts(UOptionMenu* menu) {
    std::vector<std::string> texts;
    for (int index = 0; index < menu->getMenu()->getItemCount(); ++index)
        texts.emplace_back(menu->getMenu()->getItemAt(index)->getText().getChars());
    return texts;
}

class PortsDevice : public PMidiDevice {
public:
    PortsDevice() : PMidiDevice("Sequencer") {
        addInput(new PMidiInput(this, "In"), true);
        addOutput(new PMidiOutput(this, "Out"), true);
    }
};

// A server with jack_midi_dump and a JACK client of the test ("tvxpeer"), both
// listed before the interface enumerates the server's ports.
class JackMidiInterfacePeer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running());
        dump.emplace(std::vector<std::string> { "jack_midi_dump", "tvxdump" }, folder.file("dump.txt"));
        peer.emplace("tvxpeer");
        ASSERT_TRUE(peer->ready());
        std::shared_ptr<JackMidiClient> probe = JackMidiClient::open("tvx-probe");
        ASSERT_TRUE(probe);
        const auto listed = [&](const std::vector<std::string>& names, const std::string& name) {
            return std::find(names.begin(), names.end(), name) != names.end();
        };
        ASSERT_TRUE(waitUntil([&] { return listed(probe->listTargets(), dumpPort); }, 30s, 20ms));
        ASSERT_TRUE(listed(probe->listSources(), peer->outputPort()));
        // A peer's port is listed before its client is active, and JACK connects only active clients.
        JackMidiOutput reachable(probe, dumpPort);
        ASSERT_TRUE(waitUntil([&] { return reachable.open(); }, 30s, 20ms));
        studio = std::make_unique<PStudio>();
    }

    void TearDown() override {
        for (int index = 0; studio && index < studio->getDeviceCount(); ++index) studio->getDevice(index)->deactivate();
        studio.reset();
    }

    bool dumped(std::size_t count) {
        return waitUntil([&] { return dumpedBytes(folder.file("dump.txt")).size() >= count; }, 30s, 20ms);
    }

    JackServer server;
    testsupport::TemporaryFolder folder;
    // End after the studio, so that the server never waits on a peer that is gone.
    std::optional<BackgroundProcess> dump;
    std::optional<JackMidiPeer> peer;
    // Ports of the test, connected to the sockets: they outlive the studio.
    PMidiOutput track { nullptr, "MIDI Out" };
    PMidiInput recorder { nullptr, "MIDI In" };
    RecordingReceiver receiver;
    std::unique_ptr<PStudio> studio;
};

}  // namespace

// A note with a length plays with its note-off at the queue's time; what the
// test's client plays arrives as items stamped on the program's clock, active
// sensing and song position left out, clock and system-exclusive kept.
TEST_F(JackMidiInterfacePeer, NotesPlayOutAndInThroughTheServersPorts) {
    auto* device = new PJackMidiDevice(JackMidiClient::open());
    studio->addDevice(device, PJackMidiDevice::studioFlags);
    device->release();
    auto* out = static_cast<PMidiOutSocket*>(portNamed(device, dumpPort, true));
    auto* in = static_cast<PMidiInSocket*>(portNamed(device, peer->outputPort().c_str(), false));
    ASSERT_TRUE(out && out->isKindOf("PJackMidiOutSocket"));
    ASSERT_TRUE(in && in->isKindOf("PJackMidiInSocket"));
    EXPECT_EQ(portNamed(device, peer->inputPort().c_str(), true)->getDevice(), device);
    device->activate();

    track.connect(out);
    ASSERT_TRUE(out->isOpen());
    out->pushData(item(0x91, 60, 100, MidiClock::now() + 0.1, 0.2).get());
    out->pushData(item(0xC1, 7, 0).get());
    ASSERT_TRUE(dumped(3)) << testsupport::contentsOf(folder.file("dump.txt"));
    EXPECT_EQ(dumpedBytes(folder.file("dump.txt")),
              (std::vector<Bytes> { { 0xC1, 7 }, { 0x91, 60, 100 }, { 0x81, 60, 0 } }));

    recorder.setReceiver(&receiver);
    in->connect(&recorder);
    ASSERT_TRUE(in->isOpen());
    const double before = MidiClock::now();
    const Bytes sysex { 0xF0, 0x7D, 1, 2, 3, 0xF7 };
    for (const Bytes& message : std::vector<Bytes> { { 0xFE }, { 0xF2, 1, 2 }, { 0x92, 64, 90 }, { 0xF8 }, sysex })
        peer->send(message);
    std::vector<Received> received;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (Received& taken : receiver.taken()) received.push_back(std::move(taken));
            return received.size() >= 3;
        },
        30s, 20ms));
    const double after = MidiClock::now();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].status, 0x92);
    EXPECT_EQ(received[0].data1, 64);
    EXPECT_EQ(received[1].status, 0xF8);
    EXPECT_EQ(received[2].sysex, sysex);
    for (const Received& entry : received) {
        // A cycle's frames lie within a period of the moment its callback ran.
        EXPECT_GE(entry.start, before - 0.02);
        EXPECT_LE(entry.start, after + 0.02);
    }
    in->disconnect(&recorder);
    track.disconnectAll();
}

// An input socket routes thru to an output socket of the same JACK client in
// the client's callback; any other output refuses, so the track echoes itself.
TEST_F(JackMidiInterfacePeer, ThruBetweenJackSocketsIsRoutedByTheClient) {
    auto* device = new PJackMidiDevice(JackMidiClient::open());
    studio->addDevice(device, PJackMidiDevice::studioFlags);
    device->release();
    auto* out = static_cast<PMidiOutSocket*>(portNamed(device, peer->inputPort().c_str(), true));
    auto* in = static_cast<PMidiInSocket*>(portNamed(device, peer->outputPort().c_str(), false));
    ASSERT_TRUE(out && in);
    device->activate();
    track.connect(out);
    recorder.setReceiver(&receiver);
    in->connect(&recorder);
    ASSERT_TRUE(out->isOpen() && in->isOpen());

    PMidiOutSocket unrelated(nullptr, "elsewhere");
    EXPECT_FALSE(in->connectThru(&unrelated, -1, 3));
    ASSERT_TRUE(in->connectThru(out, -1, 3));
    peer->send({ 0x90, 60, 100 });
    std::vector<JackMidiPeer::Message> echoed;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (auto& message : peer->received()) echoed.push_back(std::move(message));
            return !echoed.empty();
        },
        30s, 20ms));
    EXPECT_EQ(echoed[0].bytes, (Bytes { 0x93, 60, 100 }));
    EXPECT_TRUE(in->disconnectThru(out, -1, 3));
    in->disconnect(&recorder);
    track.disconnectAll();
}

// The start-up hook offers "JACK MIDI" when a server answers; without a
// sequencer device there is no "ALSA MIDI", and a device's setup view lists the
// server's ports and connects the one chosen.
TEST_F(JackMidiInterfacePeer, StartUpOffersJackMidiAndTheSetupViewListsItsPorts) {
    ASSERT_TRUE(PJackMidiDevice::startUp());
    PDevice* jack = studio->findDeviceByName(PJackMidiDevice::interfaceName);
    ASSERT_NE(jack, nullptr);
    if (!AlsaMidiSystem::sequencerPresent()) {
        EXPECT_EQ(studio->findDeviceByName(PAlsaMidiDevice::interfaceName), nullptr);
    }
    jack->activate();

    auto* device = new PortsDevice();
    studio->addDevice(device, 0);
    device->release();
    device->activate();
    FSharedHolder<CmObject> opened(device->openWindow(PMidiDevice::setupViewKind));
    ASSERT_TRUE(opened && opened->isKindOf("PMidiSetupView"));
    auto* view = static_cast<PMidiSetupView*>(opened.get());
    const std::vector<std::string> outputs = menuTexts(view->getOutputMenu());
    const std::vector<std::string> inputs = menuTexts(view->getInputMenu());
    const auto at = std::find(outputs.begin(), outputs.end(), dumpPort);
    ASSERT_NE(at, outputs.end());
    EXPECT_NE(std::find(inputs.begin(), inputs.end(), peer->outputPort()), inputs.end());

    view->choose(PMidiSetupView::outputTag, static_cast<int>(at - outputs.begin()));
    view->apply();
    PPort* socket = portNamed(jack, dumpPort, true);
    ASSERT_TRUE(device->getOutput(0)->isConnectedTo(socket));
    ASSERT_TRUE(static_cast<PMidiOutSocket*>(socket)->isOpen());
    static_cast<PMidiOutSocket*>(socket)->pushData(item(0xB0, 7, 99).get());
    ASSERT_TRUE(dumped(1)) << testsupport::contentsOf(folder.file("dump.txt"));
    EXPECT_EQ(dumpedBytes(folder.file("dump.txt")).front(), (Bytes { 0xB0, 7, 99 }));
}

TEST(MidiDevicesStartUp, WithoutAServerOrASequencerTheProgramStartsWithoutThem) {
    if (AlsaMidiSystem::sequencerPresent()) GTEST_SKIP() << "this machine has an ALSA sequencer";
    testsupport::EnvironmentScope noServer("JACK_DEFAULT_SERVER", "tarvex-no-such-server");
    PStudio studio;
    EXPECT_TRUE(PJackMidiDevice::startUp());
    EXPECT_EQ(studio.findDeviceByName(PJackMidiDevice::interfaceName), nullptr);
    EXPECT_EQ(studio.findDeviceByName(PAlsaMidiDevice::interfaceName), nullptr);
    EXPECT_EQ(PAlsaMidiDevice::create(), nullptr);
}

namespace {

FSharedHolder<PMidiEvent> sysexItem(int length, bool withStart) {
    Bytes bytes(static_cast<std::size_t>(length), 0x11);
    if (withStart) bytes.front() = 0xF0;
    bytes.back() = 0xF7;
    FSharedHolder<PMidiEvent> made(new PSysexEvent(bytes.data(), length));
    made->setStart(-1.0);
    return made;
}

}  // namespace

// What fits each driver's message buffer goes out whole; longer messages not at all.
TEST(MidiDeviceSockets, SystemExclusiveMessagesGoOutOnlyWhenTheyFit) {
    struct Case {
        const char* socket;
        int length;
        bool withStart;
        bool sent;
    };
    const Case cases[] {
        { "ALSA", 1024, true, true },   { "ALSA", 1025, true, false },  { "ALSA", 1023, false, true },
        { "ALSA", 1024, false, false }, { "JACK", 1023, true, true },   { "JACK", 1024, true, false },
        { "JACK", 1023, false, true },  { "JACK", 1024, false, false },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.socket) + " " + std::to_string(test.length) + (test.withStart ? " F0" : ""));
        auto wire = std::make_unique<MidiLoopbackOutput>("wire");
        MidiLoopbackOutput* output = wire.get();
        std::unique_ptr<PMidiDriverOutSocket> socket;
        if (std::string(test.socket) == "ALSA")
            socket = std::make_unique<PAlsaMidiOutSocket>(nullptr, "out", std::move(wire));
        else
            socket = std::make_unique<PJackMidiOutSocket>(nullptr, "out", std::move(wire));
        ASSERT_TRUE(output->open());
        socket->send(sysexItem(test.length, test.withStart).get());
        const auto sent = output->takeSent();
        ASSERT_EQ(sent.size(), test.sent ? 1u : 0u);
        if (test.sent) {
            EXPECT_EQ(sent[0].bytes.size(), static_cast<std::size_t>(test.length));
        }
    }
}

// Which short messages each input socket keeps.
TEST(MidiDeviceSockets, InputSocketsLeaveOutTheirDriversDroppedMessages) {
    struct Case {
        Bytes bytes;
        bool alsaKeeps;
        bool jackKeeps;
    };
    const Case cases[] {
        { { 0x90, 60, 100 }, true, true }, { { 0xFE }, false, false },      { { 0xF8 }, true, true },
        { { 0xFA }, true, true },          { { 0xF2, 1, 2 }, true, false }, { { 0xF1, 5 }, true, true },
        { { 0xF6 }, true, false },         { { 0xFF }, true, false },
    };
    for (const bool jack : { false, true }) {
        auto feed = std::make_unique<MidiLoopbackInput>("feed");
        MidiLoopbackInput* input = feed.get();
        std::unique_ptr<PMidiDriverInSocket> socket;
        if (jack)
            socket = std::make_unique<PJackMidiInSocket>(nullptr, "in", std::move(feed));
        else
            socket = std::make_unique<PAlsaMidiInSocket>(nullptr, "in", std::move(feed));
        PMidiInput recorder(nullptr, "MIDI In");
        RecordingReceiver receiver;
        recorder.setReceiver(&receiver);
        socket->activate();
        socket->connect(&recorder);
        for (const Case& test : cases) {
            SCOPED_TRACE(std::string(jack ? "JACK " : "ALSA ") + std::to_string(test.bytes[0]));
            input->feed(1.0, test.bytes.data(), static_cast<int>(test.bytes.size()));
            EXPECT_EQ(receiver.taken().size(), (jack ? test.jackKeeps : test.alsaKeeps) ? 1u : 0u);
        }
        socket->disconnect(&recorder);
        socket->deactivate();
    }
}
