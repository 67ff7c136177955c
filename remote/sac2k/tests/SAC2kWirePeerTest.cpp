// The SAC-2k on the loopback MIDI backend with the engine mixer: python3-mido
// reads every message of the surface reset, and a fader move from the
// surface moves the mixer channel.

#include "remote/sac2k/PSAC2kRemote.h"
#include "testsupport/remote/RemoteFixture.h"
#include "testsupport/remote/SurfaceWire.h"

#include "collect/FMessage.h"
#include "gui/application/UController.h"
#include "midi/PLoopbackMidiInterface.h"
#include "midi/PMidiDriverInSocket.h"
#include "midi/PMidiOutput.h"
#include "platform/midi/MidiLoopbackInput.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"

using namespace remotetest;

class SAC2kWirePeerTest : public RemoteTest {
protected:
    void SetUp() override {
        RemoteTest::SetUp();
        remote->deactivate();
        remote->getMidiOutput()->disconnectAll();
        studio->removeDevice(desk);
        desk = nullptr;
        mixer = new ZSPMixerDevice;
        studio->addDevice(mixer, 0);
        mixer->release();
        first = mixer->createChannel(0, false, false);
        mixer->createChannel(1, false, false);
        loopback = addLoopbackPorts(*studio, PSAC2kRemote::remoteName);
        sac = new PSAC2kRemote;
        studio->addDevice(sac, 0);
        sac->release();
        sac->activate();
    }
    void TearDown() override {
        sac->deactivate();
        loopback->deactivate();
        RemoteTest::TearDown();
    }
    void settle() {
        for (int i = 0; i < 3; ++i) {
            FMessage idle(UController::idleTickMessage);
            sac->handleMessage(&idle);
            flush();
        }
    }

    testsupport::TemporaryFolder folder;
    ZSPMixerDevice* mixer { nullptr };
    ZSPChannel* first { nullptr };
    PLoopbackMidiInterface* loopback { nullptr };
    PSAC2kRemote* sac { nullptr };
};

TEST_F(SAC2kWirePeerTest, PeerMidoReadsEveryMessageOfTheReset) {
    ASSERT_TRUE(sac->getMidiInput()->isConnectedTo(loopback->getInSocket(0)));
    sac->refreshParameters();
    settle();
    const auto wire = takeWire(*loopback, 3000);
    const std::vector<std::string> decoded = midoDecode(wire, folder);
    ASSERT_EQ(decoded.size(), wire.size());
    ASSERT_GE(decoded.size(), 2u);
    EXPECT_EQ(decoded[0], "sysex data=(0,1,54,42,15,68,0,0,0,67) time=0");
    EXPECT_EQ(decoded[1], "control_change channel=15 control=120 value=1 time=0");
    for (std::size_t i = 2; i < decoded.size(); ++i)
        EXPECT_EQ(decoded[i].rfind("control_change channel=15 ", 0), 0u) << i << ": " << decoded[i];
    const auto lit = [&](int lamp) {
        const std::string on = "control_change channel=15 control=1 value=" + std::to_string(lamp) + " time=0";
        const std::string off = "control_change channel=15 control=0 value=" + std::to_string(lamp) + " time=0";
        int state = -1;
        for (const std::string& line : decoded) {
            if (line == on) state = 1;
            if (line == off) state = 0;
        }
        return state;
    };
    EXPECT_EQ(lit(0x1C), 1) << "Audio";
    EXPECT_EQ(lit(0x13), 1) << "Pan";
    EXPECT_EQ(lit(0x00), 0) << "Solo";
    EXPECT_EQ(lit(0x2E), 0) << "Store";

    auto* surface = static_cast<MidiLoopbackInput*>(loopback->getInSocket(0)->getDriver());
    const std::uint8_t fader[] { 0xBF, 0x17, 100 };
    ASSERT_TRUE(surface->feed(1.0, fader, 3));
    settle();
    UValue* volume = first->getParameter(ZSPChannel::volumeId);
    const std::int64_t span = std::int64_t(volume->getMax()) - volume->getMin() + 1;
    EXPECT_EQ(volume->getValue(), span * 100 / 128 + volume->getMin()) << "fader 1 moves mixer channel 1";
}
