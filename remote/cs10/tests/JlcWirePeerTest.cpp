// The CS-10 on the loopback MIDI backend with the engine mixer: python3-mido
// reads the lamp messages of the reset, whose lamp test leaves the output
// queue 30 ms apart by start time.

#include "remote/cs10/PJlcRemote.h"
#include "testsupport/remote/RemoteFixture.h"
#include "testsupport/remote/SurfaceWire.h"

#include "midi/PLoopbackMidiInterface.h"
#include "midi/PMidiOutput.h"
#include "zspmixer/ZSPMixerDevice.h"

using namespace remotetest;

class JlcWirePeerTest : public RemoteTest {
protected:
    void SetUp() override {
        RemoteTest::SetUp();
        remote->deactivate();
        remote->getMidiOutput()->disconnectAll();
        studio->removeDevice(desk);
        desk = nullptr;
        auto* mixer = new ZSPMixerDevice;
        studio->addDevice(mixer, 0);
        mixer->release();
        for (int i = 0; i < 8; ++i) mixer->createChannel(i, false, false);
        loopback = addLoopbackPorts(*studio, PJlcRemote::remoteName);
        jlc = new PJlcRemote;
        studio->addDevice(jlc, 0);
        jlc->release();
        jlc->activate();
    }
    void TearDown() override {
        jlc->deactivate();
        loopback->deactivate();
        RemoteTest::TearDown();
    }

    testsupport::TemporaryFolder folder;
    PLoopbackMidiInterface* loopback { nullptr };
    PJlcRemote* jlc { nullptr };
};

TEST_F(JlcWirePeerTest, PeerMidoReadsTheLampTestThirtyMillisecondsApart) {
    jlc->refreshParameters();
    const auto wire = takeWire(*loopback, 5000);
    const std::vector<std::string> decoded = midoDecode(wire, folder);
    ASSERT_EQ(decoded.size(), wire.size());
    // The strips' solo lamps now, then the test, then solo mode after it.
    std::size_t test = 0;
    while (test < wire.size() && wire[test].dueTime < 0.0) ++test;
    ASSERT_GE(wire.size() - test, 42u);
    for (int step = 0; step < 42; ++step) {
        const std::string expected = "sysex data=(21,21,0," + std::to_string(step / 2) + "," +
                                     std::to_string(step % 2 == 0 ? 127 : 0) + ") time=0";
        EXPECT_EQ(decoded[test + step], expected) << step;
        if (step > 0) {
            EXPECT_NEAR(wire[test + step].dueTime - wire[test + step - 1].dueTime, 0.030, 1e-6) << step;
        }
        EXPECT_GE(wire[test + step].sentTime, wire[test].sentTime) << "in order";
    }
    for (std::size_t i = test + 42; i < wire.size(); ++i)
        EXPECT_GE(wire[i].dueTime, wire[test + 41].dueTime) << "after the test: " << decoded[i];
    EXPECT_EQ(std::count(decoded.begin() + test + 42, decoded.end(), "sysex data=(21,21,0,11,127) time=0"), 1)
        << "solo mode's lamp once the test is over";
}
