// A project playing through the deck into a jackd (dummy backend) that is killed, with the
// program's JACK MIDI client on the same server and no driver chosen: the user reads one
// alert, the deck goes on with the Null driver, and the transport, the deck and the MIDI
// client end as they do when the program quits. A watchdog ends the test program when a
// step hangs, tear-down included.

#include "audio/tests/DeckPlaybackFixture.h"
#include "platform/midi/JackMidiClient.h"
#include "testsupport/HangWatchdog.h"

namespace {

using namespace std::chrono_literals;

class DeckLostServerPlaybackPeer : public DeckPlaybackPeerTest {
protected:
    // Outlives the fixture's tear-down, which ends the deck and the transport.
    testsupport::HangWatchdog watchdog { "playback hung after the JACK server was killed", 150s };
};

}  // namespace

TEST_F(DeckLostServerPlaybackPeer, AKilledServerWhilePlayingFallsBackToTheNullDriverAndEverythingEnds) {
    const std::string tone = sox("long.wav", "-r 48000 -b 16 -c 1", "synth 20 sine 440 vol 0.5");
    FSharedHolder<PAudioClip> clip = clipOf(tone);
    std::shared_ptr<JackMidiClient> midi = JackMidiClient::open("Tarvex MIDI");
    ASSERT_TRUE(midi);
    trackFolder = addTrack(clip.get(), { 0.0 });
    // No driver chosen, as on a first start: the default one runs on the test's server.
    studio.writeObjectSetting(ZSPDeck::deviceName, ZSPDeck::driverKey, new CmString(""));
    ASSERT_TRUE(deck->activate()) << (deck->alerts.empty() ? "" : deck->alerts.front());
    ASSERT_EQ(deck->getEngine().currentDriverName(), "JACK/" + server.name());
    ASSERT_TRUE(trackFolder->activate());
    deck->idleTick();
    ASSERT_NE(deck->channelOnNumber(0), nullptr);
    ASSERT_TRUE(transport.openClock());
    transport.locate(TTime(TTimeDomain::secondsDomain, 0.0));
    transport.waitForCommands();
    watchdog.at("starting");
    transport.start();
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return deck->isRunning() && deck->enginePosition() > JackServer::rate / 2; }, 40s, 10ms))
        << "the engine did not play";

    watchdog.at("ticking after the kill");
    server.kill();
    const bool fellBack = testsupport::waitUntil(
        [&] {
            deck->idleTick();
            return deck->getEngine().currentDriverName() == "Null";
        },
        30s, 20ms);
    for (int tick = 0; tick < 5; ++tick) deck->idleTick();
    EXPECT_TRUE(fellBack) << deck->getEngine().currentDriverName();
    ASSERT_EQ(deck->alerts.size(), 1u) << (deck->alerts.empty() ? std::string() : deck->alerts.back());
    EXPECT_FALSE(deck->alerts.front().empty());

    EXPECT_FALSE(midi->isAlive());

    watchdog.at("stopping the transport");
    transport.stop();
    transport.waitForCommands();
    watchdog.at("closing the MIDI client");
    midi.reset();
    watchdog.at("tearing down");
}
