// A project plays through the studio audio device into a jackd with the dummy backend: one
// audio track holds a sox tone from half a second on, the global transport runs on its
// own clock, the audio player queues the track's segments and the engine's feeder pulls
// them through the track's "Audio Out". A JACK client of the test records the engine's
// first output, which must hold the file's samples exactly, each event at its place and
// the first heard at its time. The deck's feeder reaches the track through the mixer
// channel's input, which the track connected to its "Audio Out".

#include "audio/MAudioEvent.h"
#include "audio/MAudioOutput.h"
#include "audio/MAudioPlayer.h"
#include "audio/MAudioTrack.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/tests/ClipFixtures.h"
#include "audiofile/AudioCluster.h"
#include "collect/CmString.h"
#include "devices/PDeviceDescription.h"
#include "devices/PDeviceLink.h"
#include "devices/PInput.h"
#include "devices/PStudio.h"
#include "engine/MContext.h"
#include "engine/MListNode.h"
#include "engine/MProject.h"
#include "engine/MRoot.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/engine/JackCapture.h"
#include "testsupport/engine/JackServer.h"
#include "transport/TGTransport.h"
#include "transport/TRefClock.h"
#include "zspdll/VE.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPDeck.h"
#include "zspmixer/ZSPGainTable.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <algorithm>
#include <chrono>

namespace {

using testsupport::JackCapture;
using testsupport::JackServer;

constexpr double eventStart { 0.5 };
// The same file again, a tenth of a second after the first ends.
constexpr double secondStart { 1.0 };

class FedDeck : public ZSPDeck {
public:
    std::vector<std::string> alerts;

protected:
    void showAlert(const char* text) override { alerts.emplace_back(text); }
};

std::size_t firstSound(const std::vector<float>& samples) {
    return std::find_if(samples.begin(), samples.end(), [](float s) { return s != 0.0f; }) - samples.begin();
}

class DeckPlaybackPeerTest : public ClipFixture {
protected:
    void SetUp() override {
        // The start-up hooks run here once per process and may make the program's deck:
        // the deck of the test takes its place.
        ClipFixture::SetUp();
        ZSPDeck::shutDown();
        deck = new FedDeck;
        ASSERT_EQ(ZSPDeck::global(), deck);
        ASSERT_TRUE(server.running()) << "jackd did not start";
        if (!MAudioPlayer::get()) MAudioPlayer::startUp();
        ZSPMixerDevice::startUp();
        ZSPGainTable::instance().setPanMode(ZSPGainTable::panZero);
        studio.writeObjectSetting(ZSPDeck::deviceName, ZSPDeck::driverKey,
                                  new CmString(("JACK/" + server.name()).c_str()));
        studio.addDevice(deck, PDeviceDescription::fixedFlag);
        root->setSampleRate(static_cast<float>(JackServer::rate));
        project.setPlayFocus(nullptr, rootContext.get(), root.get());
    }
    void TearDown() override {
        transport.stop();
        transport.waitForCommands();
        if (folder) folder->deactivate();
        project.setPlayFocus(nullptr, nullptr, nullptr);
        transport.closeClock();
        if (deck) {
            deck->deactivate();
            deck->release();
        }
        ZSPMixerDevice::shutDown();
        ZSPGainTable::instance().setPanMode(ZSPGainTable::defaultPanMode);
    }

    MAudioTrackFolder* addTrack(PAudioClip* clip) {
        PDeviceLink link;
        link.kind = PDeviceLink::kindDeviceNumber;
        link.name = ZSPDeck::deviceName;
        link.number = 1;
        auto* made = new MAudioTrackFolder(root.get(), link, "Track");
        static_cast<MListNode*>(root->getNode())->insertEvent(made);
        for (double start : { eventStart, secondStart }) {
            auto* event = new MAudioEvent(clip);
            event->setStart(start);
            event->setLength(static_cast<double>(clip->getAudioCluster()->getLength()));
            static_cast<MListNode*>(made->getAudioTrackEvent()->getNode())->insertEvent(event);
        }
        return made;
    }
    std::vector<float> samplesOf(PAudioClip* clip) {
        AudioCluster* cluster = clip->getAudioCluster();
        std::vector<std::int16_t> frames(static_cast<std::size_t>(cluster->getLength()));
        EXPECT_TRUE(cluster->open(AudioStream::openRead));
        cluster->seek(0);
        cluster->readFrames(cluster->getLength(), frames.data());
        cluster->close();
        std::vector<float> samples;
        for (std::int16_t frame : frames) samples.push_back(frame / 32768.0f);
        return samples;
    }

    JackServer server;
    PStudio studio;
    TGTransport transport;
    MProject project;
    FSharedHolder<MRoot> root { new MRoot("Song") };
    FSharedHolder<MContext> rootContext { new MContext(root.get()) };
    FedDeck* deck { nullptr };
    MAudioTrackFolder* folder { nullptr };
};

}  // namespace

TEST_F(DeckPlaybackPeerTest, ATrackPlaysItsFileThroughTheEngineAtItsTime) {
    const std::string tone = sox("tone.wav", "-r 48000 -b 16 -c 1", "synth 0.4 sine 440 0 25 vol 0.5");
    FSharedHolder<PAudioClip> clip = clipOf(tone);
    const std::vector<float> file = samplesOf(clip.get());
    ASSERT_GT(file.size(), 19000u);
    // What the track plays from the file's first sound on: the file, silence, the file again.
    const std::size_t toneStart = firstSound(file);
    const auto gap = static_cast<std::size_t>((secondStart - eventStart) * JackServer::rate) - file.size();
    std::vector<float> expected(file.begin() + static_cast<std::ptrdiff_t>(toneStart), file.end());
    expected.insert(expected.end(), gap, 0.0f);
    expected.insert(expected.end(), file.begin(), file.end());
    expected.insert(expected.end(), JackServer::period, 0.0f);
    folder = addTrack(clip.get());

    ASSERT_TRUE(deck->activate()) << (deck->alerts.empty() ? "" : deck->alerts.front());
    EXPECT_TRUE(deck->alerts.empty());
    EXPECT_EQ(deck->getSampleRate(), JackServer::rate);
    ASSERT_TRUE(folder->activate());
    deck->idleTick();
    ZSPChannel* channel = deck->channelOnNumber(0);
    ASSERT_NE(channel, nullptr) << "the track's channel is numbered on the idle tick";
    EXPECT_EQ(folder->getAudioTrack()->getChannel(), channel);
    // The track's "Audio Out" feeds the channel's input, and the channel's output the track's "Audio In".
    ASSERT_TRUE(channel->getInputPort()->isConnectedTo(folder->getAudioTrack()->getAudioOutput()));
    ASSERT_TRUE(channel->getOutputPort()->isConnectedTo(folder->getAudioTrack()->getInputPort()));

    // Room for a slow start on a busy machine.
    JackCapture capture(server.name(), JackServer::rate * 60);
    ASSERT_TRUE(capture.ready());
    ASSERT_TRUE(capture.listenTo("Tarvex"));
    ASSERT_TRUE(transport.openClock());
    transport.locate(TTime(TTimeDomain::secondsDomain, 0.0));
    transport.waitForCommands();
    transport.start();
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            const std::vector<float> got = capture.samples();
            const std::size_t at = firstSound(got);
            return at < got.size() && got.size() >= at + expected.size();
        },
        std::chrono::seconds(40), std::chrono::milliseconds(10)))
        << "captured " << capture.captured() << " samples";
    EXPECT_TRUE(deck->isRunning());

    const std::vector<float> got = capture.samples();
    const std::size_t heard = firstSound(got);
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(got[heard + i], expected[i]) << "sample " << i << " after the first sound";

    // Position 0 is heard at the transport's reference start, which the start delay put
    // past the driver's output latency, and the event half a second later. The engine
    // starts on a block; the server's clock is read with up to two blocks' error on a busy machine.
    std::int32_t inputLatency = 0;
    std::int32_t outputLatency = 0;
    VE_getLatencies(&inputLatency, &outputLatency);
    const double wanted =
        (transport.getRefClock()->getReferenceStart() + eventStart) * 1e9 + toneStart * 1e9 / JackServer::rate;
    const double late = capture.monotonicNanosecondsAt(heard) - wanted;
    const double block = 1e9 * JackServer::period / JackServer::rate;
    const double slack = 3 * block + capture.worstLatenessNanoseconds();
    EXPECT_GT(late, -slack) << late / 1e6 << " ms late";
    EXPECT_LT(late, 1e9 * outputLatency / JackServer::rate + slack)
        << late / 1e6 << " ms late; clients ran up to " << capture.worstLatenessNanoseconds() / 1e6 << " ms late";
}
