// The Yamaha 01V through the JACK MIDI interface against a jackd with the
// dummy backend: a JACK client of the test plays the console, switches the
// mirroring on, hears the picture and moves a fader.

#include "testsupport/remote/SurfaceDriverFixture.h"

#include "devices/PPort.h"
#include "midi/PJackMidiDevice.h"
#include "midi/PMidiInSocket.h"
#include "midi/PMidiOutSocket.h"
#include "midi/PMidiOutput.h"
#include "platform/midi/JackMidiClient.h"
#include "platform/midi/JackMidiOutput.h"
#include "remote/yamaha01v/P01vRemote.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/engine/JackMidiPeer.h"
#include "testsupport/engine/JackServer.h"

#include <algorithm>
#include <optional>

using namespace remotetest;
using namespace std::chrono_literals;

namespace {

PPort* yamaha01vPortNamed(PDevice* device, const std::string& name, bool input) {
    const int count = input ? device->getNumInputs() : device->getNumOutputs();
    for (int index = 0; index < count; ++index) {
        PPort* port = input ? device->getInput(index) : device->getOutput(index);
        if (name == port->getNameText().getChars()) return port;
    }
    return nullptr;
}

bool yamaha01vStartsWith(const std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& head) {
    return bytes.size() >= head.size() && std::equal(head.begin(), head.end(), bytes.begin());
}

}  // namespace

class Yamaha01vJackPeerTest : public SurfaceDriverTest {
protected:
    void SetUp() override {
        SurfaceDriverTest::SetUp();
        ASSERT_TRUE(server.running());
        peer.emplace("tvx01v");
        ASSERT_TRUE(peer->ready());
        std::shared_ptr<JackMidiClient> probe = JackMidiClient::open("tvx01v-probe");
        ASSERT_TRUE(probe);
        const auto& sources = [&probe] { return probe->listSources(); };
        ASSERT_TRUE(testsupport::waitUntil(
            [&] {
                const auto names = sources();
                return std::find(names.begin(), names.end(), peer->outputPort()) != names.end();
            },
            30s, 20ms));
        JackMidiOutput reachable(probe, peer->inputPort().c_str());
        ASSERT_TRUE(testsupport::waitUntil([&] { return reachable.open(); }, 30s, 20ms));

        jack = new PJackMidiDevice(JackMidiClient::open());
        studio->addDevice(jack, PJackMidiDevice::studioFlags);
        jack->release();
        jack->activate();
        console = new P01vRemote();
        attach(console);
        toConsole = static_cast<PMidiOutSocket*>(yamaha01vPortNamed(jack, peer->inputPort(), true));
        fromConsole = static_cast<PMidiInSocket*>(yamaha01vPortNamed(jack, peer->outputPort(), false));
        ASSERT_TRUE(toConsole && fromConsole);
        console->getMidiOutput()->connect(toConsole);
        console->connectInput(fromConsole);
        ASSERT_TRUE(toConsole->isOpen() && fromConsole->isOpen());
    }
    void TearDown() override {
        if (console) {
            console->deactivate();
            console->getMidiOutput()->disconnectAll();
        }
        if (jack) jack->deactivate();
        SurfaceDriverTest::TearDown();
    }
    // Idle ticks until the console heard a message that starts with the bytes.
    std::optional<std::vector<std::uint8_t>> heard(const std::vector<std::uint8_t>& head) {
        std::optional<std::vector<std::uint8_t>> found;
        testsupport::waitUntil(
            [&] {
                tickDriver();
                for (auto& message : peer->received())
                    if (!found && yamaha01vStartsWith(message.bytes, head)) found = message.bytes;
                return found.has_value();
            },
            30s, 10ms);
        return found;
    }

    testsupport::JackServer server;
    std::optional<testsupport::JackMidiPeer> peer;
    PJackMidiDevice* jack { nullptr };
    PMidiOutSocket* toConsole { nullptr };
    PMidiInSocket* fromConsole { nullptr };
    P01vRemote* console { nullptr };
};

TEST_F(Yamaha01vJackPeerTest, PeerConsoleSwitchesMirroringOnAndMovesAFader) {
    ASSERT_TRUE(peer->send(hexBytes("F0 43 30 3E 04 25 01 F7")));
    const auto name = heard(hexBytes("F0 43 10 3E 04 10 00 02"));
    ASSERT_TRUE(name.has_value()) << "the picture ends with the name block";
    EXPECT_EQ(std::string(name->begin() + 8, name->end() - 1), "ZSP 1-16");
    EXPECT_TRUE(console->isConsoleActive());

    ASSERT_TRUE(peer->send(hexBytes("F0 43 10 3E 04 30 00 0C 64 F7")));
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            tickDriver();
            return desk->channel(0).value(DeskChannel::volumeTag).getValue() == 100;
        },
        30s, 10ms));

    desk->channel(1).value(DeskChannel::volumeTag).userSetValue(77);
    flush();
    const auto single = heard(hexBytes("F0 43 10 3E 04 10 00 0D"));
    ASSERT_TRUE(single.has_value());
    EXPECT_EQ(*single, hexBytes("F0 43 10 3E 04 10 00 0D 4D F7"));
}
