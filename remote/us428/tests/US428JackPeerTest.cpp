// The US-428 through the JACK MIDI interface against a jackd with the dummy
// backend: the LEDs darkened at deactivation wait in the output socket's
// queue and reach the surface five milliseconds apart.

#include "testsupport/remote/SurfaceDriverFixture.h"

#include "devices/PPort.h"
#include "midi/PJackMidiDevice.h"
#include "midi/PMidiOutSocket.h"
#include "midi/PMidiOutput.h"
#include "platform/midi/JackMidiClient.h"
#include "platform/midi/JackMidiOutput.h"
#include "remote/us428/PUS428Remote.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/engine/JackMidiPeer.h"
#include "testsupport/engine/JackServer.h"

#include <optional>

using namespace remotetest;
using namespace std::chrono_literals;

class US428JackPeerTest : public SurfaceDriverTest {
protected:
    void SetUp() override {
        SurfaceDriverTest::SetUp();
        ASSERT_TRUE(server.running());
        peer.emplace("tvxus428");
        ASSERT_TRUE(peer->ready());
        std::shared_ptr<JackMidiClient> probe = JackMidiClient::open("tvxus428-probe");
        ASSERT_TRUE(probe);
        JackMidiOutput reachable(probe, peer->inputPort().c_str());
        ASSERT_TRUE(testsupport::waitUntil([&] { return reachable.open(); }, 30s, 20ms));

        jack = new PJackMidiDevice(JackMidiClient::open());
        studio->addDevice(jack, PJackMidiDevice::studioFlags);
        jack->release();
        jack->activate();
        for (int index = 0; index < jack->getNumInputs(); ++index)
            if (peer->inputPort() == jack->getInput(index)->getNameText().getChars())
                toSurface = static_cast<PMidiOutSocket*>(jack->getInput(index));
        ASSERT_NE(toSurface, nullptr);
        us428 = new PUS428Remote();
        attach(us428);
        us428->getMidiOutput()->connect(toSurface);
        ASSERT_TRUE(toSurface->isOpen());
        us428->refreshParameters();
        flush();
    }
    void TearDown() override {
        if (jack) jack->deactivate();
        SurfaceDriverTest::TearDown();
    }
    // What reached the surface, once count messages did or a while passed.
    std::vector<testsupport::JackMidiPeer::Message> collect(std::size_t count) {
        std::vector<testsupport::JackMidiPeer::Message> messages;
        testsupport::waitUntil(
            [&] {
                for (auto& message : peer->received()) messages.push_back(std::move(message));
                return messages.size() >= count;
            },
            std::chrono::milliseconds(count > 1 ? 30000 : 200), 10ms);
        return messages;
    }

    testsupport::JackServer server;
    std::optional<testsupport::JackMidiPeer> peer;
    PJackMidiDevice* jack { nullptr };
    PMidiOutSocket* toSurface { nullptr };
    PUS428Remote* us428 { nullptr };
};

TEST_F(US428JackPeerTest, PeerSurfaceSeesTheLedsGoDarkFiveMillisecondsApart) {
    // JACK joins the ports a little after the socket opened: the Play LED is lit until it shows.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            us428->sendLed(0x116, true);
            return !collect(1).empty();
        },
        30s, 50ms));
    testsupport::waitUntil([&] { return collect(1).empty(); }, 5s, 100ms);

    us428->deactivate();
    EXPECT_FALSE(us428->getMidiOutput()->getConnectionCount() > 0) << "the remote's port let go";
    const auto dark = collect(53);
    ASSERT_EQ(dark.size(), 53u) << "the queue kept the socket open until the last LED left";
    EXPECT_EQ(dark.front().bytes, hexBytes("F0 4E 00 12 00 40 00 F7"));
    EXPECT_EQ(dark.back().bytes, hexBytes("F0 4E 00 12 08 00 F7"));
    // 52 gaps of 5 ms; a busy machine may only stretch them.
    const double seconds = double(dark.back().frame - dark.front().frame) / server.sampleRate();
    EXPECT_GE(seconds, 0.25) << dark.front().frame << " .. " << dark.back().frame;
}
