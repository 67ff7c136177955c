// A project plays through the studio audio device into a jackd with the dummy backend: one
// audio track holds a sox tone from half a second on, the global transport runs on its
// own clock, the audio player queues the track's segments and the engine's feeder pulls
// them through the track's "Audio Out". A JACK client of the test records the engine's
// first output, which must hold the file's samples exactly, each event at its place and
// the first heard at its time. Automation written while the transport runs is heard when read.

#include "audio/MAudioEvent.h"
#include "audio/MAudioOutput.h"
#include "audio/MAudioPlayer.h"
#include "audio/MAudioTrack.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/tests/ClipFixtures.h"
#include "audiofile/AudioCluster.h"
#include "automation/MAutoListNode.h"
#include "automation/MAutoReduction.h"
#include "automation/MAutomationPlayer.h"
#include "automation/MAutomationTrack.h"
#include "automation/MAutomationTrackEvent.h"
#include "automation/MParamEvent.h"
#include "collect/CmString.h"
#include "collect/FMessage.h"
#include "devices/PDeviceDescription.h"
#include "devices/PDeviceLink.h"
#include "devices/PInput.h"
#include "devices/PStudio.h"
#include "engine/MContext.h"
#include "engine/MListNode.h"
#include "engine/MProject.h"
#include "engine/MRoot.h"
#include "gui/values/UValue.h"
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
#include <cmath>
#include <initializer_list>

namespace {

using testsupport::JackCapture;
using testsupport::JackServer;

constexpr double eventStart { 0.5 };
// The same file again, a tenth of a second after the first ends.
constexpr double secondStart { 1.0 };

// Until the mixer channels carry input ports of their own, the track's output is connected
// to an input of the test, which the deck answers as the source of the channel on number 0.
class FedDeck : public ZSPDeck {
public:
    PInput trackInput;
    std::vector<std::string> alerts;

protected:
    PPort* segmentSource(int number) const override {
        return number == 0 ? const_cast<PInput*>(&trackInput) : ZSPDeck::segmentSource(number);
    }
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

    MAudioTrackFolder* addTrack(PAudioClip* clip, std::initializer_list<double> starts = { eventStart, secondStart }) {
        PDeviceLink link;
        link.kind = PDeviceLink::kindDeviceNumber;
        link.name = ZSPDeck::deviceName;
        link.number = 1;
        auto* made = new MAudioTrackFolder(root.get(), link, "Track");
        static_cast<MListNode*>(root->getNode())->insertEvent(made);
        for (double start : starts) {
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
    ASSERT_TRUE(deck->trackInput.connect(folder->getAudioTrack()->getAudioOutput()));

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

namespace {

// Root mean square of the samples from `from` for `count`.
double rmsOf(const std::vector<float>& samples, std::size_t from, std::size_t count) {
    double sum = 0.0;
    for (std::size_t i = from; i < from + count && i < samples.size(); ++i) sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(count));
}

double decibels(double ratio) {
    return 20.0 * std::log10(ratio);
}

}  // namespace

// With Write on, the user's fader moves while the transport runs become automation points;
// with Read on, the player, the feeder and the engine play them back: the fader follows and
// every half second after a point is heard at its written level.
TEST_F(DeckPlaybackPeerTest, VolumeWrittenWhilePlayingIsHeardWhenRead) {
    constexpr double toneStart { 0.25 };
    constexpr double firstPoint { 0.4 };
    constexpr double heldPoint { 1.3 };
    constexpr double lowerPoint { 1.4 };
    constexpr double end { 2.6 };
    constexpr int lowered { 16000 };
    const std::string tone = sox("long.wav", "-r 48000 -b 16 -c 1", "synth 3 sine 440 vol 0.5");
    FSharedHolder<PAudioClip> clip = clipOf(tone);
    folder = addTrack(clip.get(), { toneStart });
    // The automation player is there before the tracks, as the program's start-up makes it.
    if (!MAutomationPlayer::get()) MAutomationPlayer::startUp();
    ASSERT_TRUE(deck->activate()) << (deck->alerts.empty() ? "" : deck->alerts.front());
    ASSERT_TRUE(folder->activate());
    deck->idleTick();
    ZSPChannel* channel = deck->channelOnNumber(0);
    ASSERT_NE(channel, nullptr);
    ASSERT_TRUE(deck->trackInput.connect(folder->getAudioTrack()->getAudioOutput()));

    // The track's own automation follows its channel.
    MAutomationTrackEvent* lane = folder->getAutomationTrackEvent();
    ASSERT_NE(lane, nullptr);
    MAutomationTrack& track = *lane->getAutomationTrack();
    ASSERT_EQ(channel->getAutomation(), &track.getAutomation());
    UValue* volume = channel->getParameter(ZSPChannel::volumeId);
    ZSPMixerDevice* mixer = ZSPMixerDevice::global();
    ASSERT_NE(mixer, nullptr);

    // Write: the user sets the fader at three moments of the running transport.
    track.getAutomation().setWrite(true);
    ASSERT_TRUE(transport.openClock());
    transport.locate(TTime(TTimeDomain::secondsDomain, 0.0));
    transport.waitForCommands();
    transport.start();
    const auto at = [&](double seconds) {
        return testsupport::waitUntil([&] { return deck->transportSeconds() >= seconds; }, std::chrono::seconds(30),
                                      std::chrono::milliseconds(2));
    };
    const struct {
        double time;
        int level;
    } moves[] { { firstPoint, ZSPGainTable::defaultVolume },
                { heldPoint, ZSPGainTable::defaultVolume },
                { lowerPoint, lowered } };
    for (const auto& move : moves) {
        ASSERT_TRUE(at(move.time)) << move.time;
        volume->userSetValue(move.level);
    }
    ASSERT_TRUE(at(end));
    transport.stop();
    transport.waitForCommands();
    track.getAutomation().setWrite(false);
    const std::vector<MParamEvent*> points = MAutoReduction::pointsOf(*lane->getPointList(), ZSPChannel::volumeId);
    ASSERT_GE(points.size(), 2u) << "the moves were written";
    EXPECT_NEAR(points.front()->getStart(), firstPoint, 0.2);
    EXPECT_NEAR(points.back()->getStart(), lowerPoint, 0.2);

    // Read: the fader starts elsewhere; only the automation can bring the levels back.
    volume->userSetValue(2000);
    track.getAutomation().setRead(true);
    JackCapture capture(server.name(), JackServer::rate * 60);
    ASSERT_TRUE(capture.ready());
    ASSERT_TRUE(capture.listenTo("Tarvex"));
    transport.locate(TTime(TTimeDomain::secondsDomain, 0.0));
    transport.waitForCommands();
    transport.start();
    ASSERT_TRUE(at((firstPoint + heldPoint) / 2));
    auto* tick = new FMessage(ZSPMixerDevice::idleMessage);
    mixer->handleMessage(tick);
    EXPECT_EQ(volume->getValue(), ZSPGainTable::defaultVolume) << "the fader follows the automation";
    ASSERT_TRUE(at(end));
    mixer->handleMessage(tick);
    tick->release();
    EXPECT_NEAR(volume->getValue(), lowered, 2) << "and moves with it";
    transport.stop();
    transport.waitForCommands();

    // The capture's first sound is the tone's start; each half second after a point holds its level.
    const std::vector<float> got = capture.samples();
    const std::size_t heard = firstSound(got);
    ASSERT_LT(heard, got.size());
    const double sourceRms = 0.5 / std::sqrt(2.0);
    const auto gainOf = [](int level) {
        const ZSPGainTable::Gains gains =
            ZSPGainTable::instance().panLaw(level, ZSPGainTable::centrePan, ZSPGainTable::panZero);
        return gains.left / 16384.0;
    };
    const struct {
        double from;
        int level;
    } windows[] { { firstPoint + 0.1, ZSPGainTable::defaultVolume },
                  { lowerPoint + 0.1, lowered },
                  { lowerPoint + 0.6, lowered } };
    const auto half = static_cast<std::size_t>(JackServer::rate / 2);
    for (const auto& window : windows) {
        const auto from = heard + static_cast<std::size_t>((window.from - toneStart) * JackServer::rate);
        ASSERT_LE(from + half, got.size()) << window.from;
        const double level = decibels(rmsOf(got, from, half) / sourceRms);
        EXPECT_NEAR(level, decibels(gainOf(window.level)), 0.5) << "half a second from " << window.from << " s";
    }
}
