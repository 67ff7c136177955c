// A project plays through the studio audio device into a jackd with the dummy backend: one
// audio track holds a sox tone from half a second on, the global transport runs on its
// own clock, the audio player queues the track's segments and the engine's feeder pulls
// them through the track's "Audio Out". A JACK client of the test records the engine's
// first output, which must hold the file's samples exactly, each event at its place and
// the first heard at its time. The deck's feeder reaches the track through the mixer
// channel's input, which the track connected to its "Audio Out".

#include "audio/tests/DeckPlaybackFixture.h"

#include "audiofile/AudioProjectClock.h"
#include "testsupport/BroadcastStamp.h"

#include <thread>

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
    trackFolder = addTrack(clip.get());

    ASSERT_TRUE(deck->activate()) << (deck->alerts.empty() ? "" : deck->alerts.front());
    EXPECT_TRUE(deck->alerts.empty());
    EXPECT_EQ(deck->getSampleRate(), JackServer::rate);
    ASSERT_TRUE(trackFolder->activate());
    deck->idleTick();
    ZSPChannel* channel = deck->channelOnNumber(0);
    ASSERT_NE(channel, nullptr) << "the track's channel is numbered on the idle tick";
    EXPECT_EQ(trackFolder->getAudioTrack()->getChannel(), channel);
    // The track's "Audio Out" feeds the channel's input, and the channel's output the track's "Audio In".
    ASSERT_TRUE(channel->getInputPort()->isConnectedTo(trackFolder->getAudioTrack()->getAudioOutput()));
    ASSERT_TRUE(channel->getOutputPort()->isConnectedTo(trackFolder->getAudioTrack()->getInputPort()));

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

// The engine reads ahead while the transport stands: an event inserted at the located position
// after the engine has buffered the empty track's silence from there must still be heard from
// its first sample when the transport starts without locating again.
TEST_F(DeckPlaybackPeerTest, AnEventInsertedWhileTheTransportStandsIsHeardOnTheNextStart) {
    const std::string tone = sox("tone.wav", "-r 48000 -b 16 -c 1", "synth 0.4 sine 440 0 25 vol 0.5");
    FSharedHolder<PAudioClip> clip = clipOf(tone);
    const std::vector<float> file = samplesOf(clip.get());
    ASSERT_GT(file.size(), 19000u);
    trackFolder = addTrack(nullptr);
    ASSERT_TRUE(deck->activate()) << (deck->alerts.empty() ? "" : deck->alerts.front());
    ASSERT_TRUE(trackFolder->activate());
    deck->idleTick();
    ASSERT_NE(deck->channelOnNumber(0), nullptr);
    ASSERT_TRUE(transport.openClock());
    transport.locate(TTime(TTimeDomain::secondsDomain, 0.0));
    transport.waitForCommands();
    ASSERT_TRUE(testsupport::waitUntil([&] { return deck->getSegmentFeeder().fedPosition(0) >= JackServer::rate; },
                                       std::chrono::seconds(20), std::chrono::milliseconds(10)))
        << "the engine read the empty track ahead";

    auto* event = new MAudioEvent(clip.get());
    event->setStart(0.0);
    event->setLength(static_cast<double>(file.size()));
    MAudioTrackEvent* trackEvent = trackFolder->getAudioTrackEvent();
    static_cast<MListNode*>(trackEvent->getNode())->insertEvent(event);
    // What the root tells the track once the edit's write lock is let go.
    root->trackSpanChanged(trackEvent, true, 0.0,
                           event->getTimeDomain().convertTo(trackEvent->getTimeDomain(), event->getLength()));

    JackCapture capture(server.name(), JackServer::rate * 60);
    ASSERT_TRUE(capture.ready());
    ASSERT_TRUE(capture.listenTo("Tarvex"));
    transport.start();
    const std::size_t toneStart = firstSound(file);
    const std::vector<float> expected(file.begin() + static_cast<std::ptrdiff_t>(toneStart), file.end());
    const bool heard = testsupport::waitUntil(
        [&] {
            const std::vector<float> got = capture.samples();
            const std::size_t at = firstSound(got);
            return at < got.size() && got.size() >= at + expected.size();
        },
        std::chrono::seconds(20), std::chrono::milliseconds(10));
    ASSERT_TRUE(heard) << "silence: captured " << capture.captured() << " samples";
    const std::vector<float> got = capture.samples();
    const std::size_t first = firstSound(got);
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(got[first + i], expected[i]) << "sample " << i << " after the first sound";
    // The file's first sound at the transport's reference start, within the output latency.
    const double wanted = transport.getRefClock()->getReferenceStart() * 1e9 + toneStart * 1e9 / JackServer::rate;
    std::int32_t inputLatency = 0;
    std::int32_t outputLatency = 0;
    VE_getLatencies(&inputLatency, &outputLatency);
    const double block = 1e9 * JackServer::period / JackServer::rate;
    const double slack = 3 * block + capture.worstLatenessNanoseconds();
    const double late = capture.monotonicNanosecondsAt(first) - wanted;
    EXPECT_GT(late, -slack) << late / 1e6 << " ms late";
    EXPECT_LT(late, 1e9 * outputLatency / JackServer::rate + slack) << late / 1e6 << " ms late: the start was lost";
}

// Two tracks of a project play through the engine into JACK, where the jack_capture program
// records the deck's first output: the recording is what sox mixes of the two files placed at
// their events' times, sample for sample, with silence before and after.
TEST_F(DeckPlaybackPeerTest, TwoTracksRecordedByJackCaptureEqualSoxsMixPeer) {
    constexpr double highStart { 0.7 };
    FSharedHolder<PAudioClip> low = clipOf(sox("low.wav", "-r 48000 -b 16 -c 1", "synth 0.4 sine 440 0 25 vol 0.5"));
    FSharedHolder<PAudioClip> high = clipOf(sox("high.wav", "-r 48000 -b 16 -c 1", "synth 0.3 sine 660 vol 0.4"));
    run("sox -D " + quoted("low.wav") + " " + quoted("low-placed.wav") + " pad " + std::to_string(eventStart));
    run("sox -D " + quoted("high.wav") + " " + quoted("high-placed.wav") + " pad " + std::to_string(highStart));
    run("sox -D -m -v 1 " + quoted("low-placed.wav") + " -v 1 " + quoted("high-placed.wav") +
        " -e floating-point -b 32 " + quoted("mix.wav"));
    const std::vector<double> mix = testsupport::soxSamples(file("mix.wav"));
    ASSERT_EQ(mix.size(), static_cast<std::size_t>((highStart + 0.3) * JackServer::rate));
    trackFolder = addTrack(low.get(), { eventStart });
    MAudioTrackFolder* second = addTrack(high.get(), { highStart });
    ASSERT_TRUE(deck->activate());
    ASSERT_TRUE(trackFolder->activate());
    ASSERT_TRUE(second->activate());
    deck->idleTick();
    ASSERT_NE(deck->channelOnNumber(1), nullptr) << "each track has its channel";

    const std::string recording = file("captured.wav");
    const std::string environment = "JACK_DEFAULT_SERVER='" + server.name() + "' ";
    std::thread capture([&] {
        testsupport::runJackClient("env " + environment +
                                       "jack_capture --daemon --channels 1 --port Tarvex:out_1 --recording-time 4 '" +
                                       recording + "' 2>/dev/null",
                                   34);
    });
    const bool listening = testsupport::waitUntil(
        [&] {
            return testsupport::runJackClient("env " + environment + "jack_lsp -c Tarvex:out_1 2>/dev/null")
                       .find("jack_capture") != std::string::npos;
        },
        std::chrono::seconds(10), std::chrono::milliseconds(20));
    if (listening) {
        ASSERT_TRUE(transport.openClock());
        transport.locate(TTime(TTimeDomain::secondsDomain, 0.0));
        transport.waitForCommands();
        transport.start();
    }
    capture.join();
    second->deactivate();
    ASSERT_TRUE(listening) << "jack_capture did not connect to the deck";
    EXPECT_EQ(run("soxi -r '" + recording + "'"), "48000\n");

    const std::vector<double> got = testsupport::soxSamples(recording);
    const auto sounding = [](double s) { return s != 0.0; };
    const auto heard = std::find_if(got.begin(), got.end(), sounding) - got.begin();
    const auto written = std::find_if(mix.begin(), mix.end(), sounding) - mix.begin();
    ASSERT_LT(static_cast<std::size_t>(heard), got.size()) << "nothing was recorded";
    ASSERT_GE(heard, written) << "the recording began before the transport started";
    const std::size_t offset = static_cast<std::size_t>(heard - written);
    ASSERT_GE(got.size(), offset + mix.size() + JackServer::period);
    int differing = 0;
    for (std::size_t i = 0; i < mix.size(); ++i)
        if (std::fabs(got[offset + i] - mix[i]) > 1e-6) ++differing;
    EXPECT_EQ(differing, 0) << "of " << mix.size() << " samples";
    for (std::size_t i = mix.size(); i < mix.size() + JackServer::period; ++i)
        EXPECT_EQ(got[offset + i], 0.0) << "silence after both files, at " << i;
}

namespace {

// An audio file's samples as sox reads them, one vector per channel.
std::vector<std::vector<float>> channelsOf(const std::string& path, int channels) {
    const std::string raw = testsupport::runCommand("sox '" + path + "' -t raw -e float -b 32 - 2>/dev/null");
    std::vector<float> interleaved(raw.size() / sizeof(float));
    std::memcpy(interleaved.data(), raw.data(), interleaved.size() * sizeof(float));
    std::vector<std::vector<float>> split(static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < interleaved.size(); ++i) split[i % channels].push_back(interleaved[i]);
    return split;
}

}  // namespace

// A mono track and a stereo track, the second switched to stereo after both channels were
// numbered: the engine's first two outputs carry the mono file at the centre, at the gains of
// the program's pan law, then the stereo file's sides on their own outputs. With the mono
// track muted the stereo track is still heard. jack_capture records both outputs.
TEST_F(DeckPlaybackPeerTest, AStereoTrackAfterAMonoTrackIsHeardBesideItAndWhenItIsMutedPeer) {
    ZSPGainTable::instance().setPanMode(ZSPGainTable::defaultPanMode);
    const std::string monoFile = sox("mono.wav", "-r 48000 -b 16 -c 1", "synth 0.3 sine 440 vol 0.5");
    const std::string stereoFile = sox("stereo.wav", "-r 48000 -b 16 -c 2", "synth 0.3 sine 660 sine 880 vol 0.5");
    FSharedHolder<PAudioClip> mono = clipOf(monoFile);
    FSharedHolder<PAudioClip> stereo = clipOf(stereoFile);
    ASSERT_EQ(stereo->getChannelCount(), 2);
    trackFolder = addTrack(mono.get(), { eventStart });
    MAudioTrackFolder* second = addTrack(stereo.get(), { secondStart });
    ASSERT_TRUE(deck->activate());
    ASSERT_TRUE(trackFolder->activate());
    ASSERT_TRUE(second->activate());
    deck->idleTick();
    ASSERT_NE(deck->channelOnNumber(1), nullptr) << "both tracks have their mono channels";
    EXPECT_TRUE(second->setStereo(true));
    deck->idleTick();
    auto* monoChannel = static_cast<ZSPChannel*>(trackFolder->getAudioTrack()->getChannel());
    auto* stereoChannel = static_cast<ZSPChannel*>(second->getAudioTrack()->getChannel());
    ASSERT_NE(monoChannel, nullptr);
    ASSERT_NE(stereoChannel, nullptr);
    EXPECT_TRUE(stereoChannel->isStereo());

    // What each output carries on the time line: the mono file at the centre gains, the
    // stereo file's sides at unity, each at its event's time.
    const ZSPGainTable::Gains centre = ZSPGainTable::instance().panLaw(
        ZSPGainTable::defaultVolume, ZSPGainTable::centrePan, ZSPGainTable::defaultPanMode);
    const std::vector<std::vector<float>> monoSamples = channelsOf(monoFile, 1);
    const std::vector<std::vector<float>> stereoSamples = channelsOf(stereoFile, 2);
    const auto placed = [&](bool withMono) {
        const auto stereoAt = static_cast<std::size_t>(secondStart * JackServer::rate);
        std::vector<std::vector<float>> sides(2, std::vector<float>(stereoAt + stereoSamples[0].size(), 0.0f));
        for (std::size_t side = 0; side < 2; ++side) {
            const float gain = static_cast<float>(side == 0 ? centre.left : centre.right) / 16384.0f;
            const auto monoAt = static_cast<std::size_t>(eventStart * JackServer::rate);
            for (std::size_t i = 0; withMono && i < monoSamples[0].size(); ++i)
                sides[side][monoAt + i] = monoSamples[0][i] * gain;
            for (std::size_t i = 0; i < stereoSamples[side].size(); ++i)
                sides[side][stereoAt + i] = stereoSamples[side][i];
        }
        return sides;
    };
    const std::string environment = "JACK_DEFAULT_SERVER='" + server.name() + "' ";
    // Plays from zero while jack_capture records both outputs; their samples.
    const auto recorded = [&](const std::string& name) -> std::vector<std::vector<float>> {
        const std::string recording = file(name);
        std::thread capture([&] {
            testsupport::runJackClient(
                "env " + environment +
                    "jack_capture --daemon --channels 2 --port Tarvex:out_1 --port Tarvex:out_2 --recording-time 4 '" +
                    recording + "' 2>/dev/null",
                34);
        });
        const auto connected = [&](const char* port) {
            return testsupport::runJackClient("env " + environment + "jack_lsp -c " + port + " 2>/dev/null")
                       .find("jack_capture") != std::string::npos;
        };
        const bool listening =
            testsupport::waitUntil([&] { return connected("Tarvex:out_1") && connected("Tarvex:out_2"); },
                                   std::chrono::seconds(10), std::chrono::milliseconds(20));
        if (listening) {
            transport.locate(TTime(TTimeDomain::secondsDomain, 0.0));
            transport.waitForCommands();
            transport.start();
        }
        capture.join();
        transport.stop();
        transport.waitForCommands();
        EXPECT_TRUE(listening) << "jack_capture did not connect to the deck";
        return channelsOf(recording, 2);
    };
    // The recording holds the expected sides from its first sound on, sample for sample.
    const auto compare = [](const std::vector<std::vector<float>>& got, const std::vector<std::vector<float>>& wanted) {
        const auto sounding = [](float s) { return s != 0.0f; };
        const auto written = std::find_if(wanted[0].begin(), wanted[0].end(), sounding) - wanted[0].begin();
        const auto heard = std::find_if(got[0].begin(), got[0].end(), sounding) - got[0].begin();
        ASSERT_LT(static_cast<std::size_t>(heard), got[0].size()) << "the first output stayed silent";
        ASSERT_GE(heard, written);
        const auto offset = static_cast<std::size_t>(heard - written);
        ASSERT_GE(got[0].size(), offset + wanted[0].size());
        for (std::size_t side = 0; side < 2; ++side) {
            int differing = 0;
            std::size_t first = 0;
            for (std::size_t i = 0; i < wanted[side].size(); ++i)
                if (std::fabs(got[side][offset + i] - wanted[side][i]) > 1e-6f && differing++ == 0) first = i;
            EXPECT_EQ(differing, 0) << "output " << side + 1 << " from sample " << first << ": "
                                    << got[side][offset + first] << " against " << wanted[side][first];
        }
    };

    ASSERT_TRUE(transport.openClock());
    compare(recorded("both.wav"), placed(true));
    ASSERT_TRUE(studio.setMute(monoChannel->getSoloState(), true));
    EXPECT_FALSE(stereoChannel->getSoloState()->isMuted());
    compare(recorded("muted.wav"), placed(false));
    studio.setMute(monoChannel->getSoloState(), false);
    second->deactivate();
}

namespace {

constexpr double cycleLeft { 1.0 };
constexpr double cycleRight { 2.5 };
constexpr double cycleLength { cycleRight - cycleLeft };
constexpr double punchInAt { 0.3 };
// Two laps and a fifth of a third, which is dropped.
constexpr double punchOutAt { cycleLeft + 2.2 * cycleLength };
constexpr int beatsPerMinute { 240 };

// Every engine channel records from an active input of its own number; the host's busses
// are not part of this test.
class OpenInputs : public ZSPInputPorts {
public:
    int inputOf(int channel) const override { return channel; }
    int portOfInput(int input) const override { return input; }
    bool isPortActive(int) const override { return true; }
    int activeInputCount() const override { return 2; }
    bool setInput(int, int) override { return true; }
};

// The punch times the transport tells whoever records, heard while it lives.
class HeardPunches : public TRecordListener {
public:
    explicit HeardPunches(TGTransport& told) : transport(told) { transport.addRecordListener(this); }
    ~HeardPunches() override { transport.removeRecordListener(this); }
    HeardPunches(const HeardPunches&) = delete;
    HeardPunches& operator=(const HeardPunches&) = delete;
    void punchIn(double time) override { in.store(time); }
    void punchOut(double time) override { out.store(time); }
    std::atomic<double> in { -1.0 };
    std::atomic<double> out { -1.0 };

private:
    TGTransport& transport;
};

struct Seen {
    double start;
    double length;
    double offset;
    std::string name;
};

}  // namespace

// An armed track records the metronome while the transport cycles twice: the take becomes
// the part before the cycle and "Take 1"/"Take 2" stacked at the left locator, in one undo
// step, over a Broadcast Wave file that sox reads at the project's rate with clicks a beat apart.
TEST_F(DeckPlaybackPeerTest, AnArmedTrackRecordsTheMetronomeAcrossTwoCycleLapsIntoTakes) {
    static OpenInputs inputs;
    deck->setFileSystem(&files);
    deck->setRecordFolder(folder.getPath().c_str());
    ZSPRecordState::instance().setPorts(&inputs);
    ZSPMonitorState::instance().setPorts(&inputs);
    MRecordSettings::setCycleRecordMode(MRecordSettings::createEvents);
    trackFolder = addTrack(nullptr);
    ASSERT_TRUE(deck->activate()) << (deck->alerts.empty() ? "" : deck->alerts.front());
    ASSERT_TRUE(trackFolder->activate());
    deck->idleTick();
    MAudioTrack* track = trackFolder->getAudioTrack();
    ASSERT_NE(deck->channelOnNumber(0), nullptr);
    ASSERT_TRUE(deck->setRecordEnable(0, true)) << (deck->alerts.empty() ? "" : deck->alerts.front());
    EXPECT_TRUE(track->isRecordArmed()) << "\"RecordEnable\" reached the track through the channel";

    testsupport::JackMetronome metronome(beatsPerMinute);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !metronome.port().empty(); }, std::chrono::seconds(20),
                                       std::chrono::milliseconds(50)));
    ASSERT_EQ(testsupport::runJackClient("jack_connect '" + metronome.port() + "' Tarvex:in_1 2>&1"), "");

    transport.setLocators(TTime(TTimeDomain::secondsDomain, cycleLeft), TTime(TTimeDomain::secondsDomain, cycleRight));
    transport.setCycle(true);
    // The transport punches in and out at its punch points, told to the deck with their
    // times however late its timer thread gets to them.
    transport.setPunchInTime(TTime(TTimeDomain::secondsDomain, punchInAt));
    transport.setPunchOutTime(TTime(TTimeDomain::secondsDomain, punchOutAt));
    transport.setPunchIn(true);
    transport.setPunchOut(true);
    HeardPunches heard(transport);
    ASSERT_TRUE(transport.openClock());
    transport.locate(TTime(TTimeDomain::secondsDomain, 0.0));
    transport.waitForCommands();
    transport.start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return track->isRecordingTake(); }, std::chrono::seconds(20),
                                       std::chrono::milliseconds(5)));
    ASSERT_TRUE(testsupport::waitUntil([&] { return heard.out.load() >= 0.0 && !track->isRecordingTake(); },
                                       std::chrono::seconds(40), std::chrono::milliseconds(5)));
    transport.stop();
    transport.waitForCommands();
    transport.setPunchIn(false);
    transport.setPunchOut(false);
    EXPECT_EQ(heard.in.load(), punchInAt);
    EXPECT_EQ(heard.out.load(), punchOutAt);

    MListNode* node = static_cast<MListNode*>(trackFolder->getAudioTrackEvent()->getNode());
    FSharedHolder<MContext> context(MAudioPlayer::get()->createPlayContext(track));
    ASSERT_NE(context.get(), nullptr);
    std::vector<Seen> seen;
    PAudioClip* clip = nullptr;
    for (int i = 0; i < node->getEventCount(); ++i) {
        auto* event = static_cast<MAudioEvent*>(node->getEventAt(i));
        clip = event->getClip();
        const CmText* name = event->getDescription();
        seen.push_back({ context->getStart(event), context->getLength(event), context->getOffset(event),
                         name && name->getChars() ? name->getChars() : "" });
    }
    std::sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.name < b.name; });
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].name, "");
    EXPECT_NEAR(seen[0].start, punchInAt, 1e-9);
    EXPECT_NEAR(seen[0].start + seen[0].length, cycleLeft, 1e-9);
    EXPECT_EQ(seen[1].name, "Take 1");
    EXPECT_EQ(seen[2].name, "Take 2");
    for (const Seen* take : { &seen[1], &seen[2] }) {
        EXPECT_NEAR(take->start, cycleLeft, 1e-9);
        EXPECT_NEAR(take->length, cycleLength, 1e-9);
    }
    // The file starts at the punch in's sample, however late the punch reached the engine
    // (which waits for a sample not reached yet and begins with the input it kept for one
    // passed); every lap plays its own part of it.
    const double halfSample = 0.5 / JackServer::rate;
    const double fileStart = seen[0].start - seen[0].offset;
    EXPECT_NEAR(fileStart, punchInAt, halfSample);
    EXPECT_NEAR(seen[1].offset, cycleLeft - fileStart, 1e-6);
    EXPECT_NEAR(seen[2].offset, seen[1].offset + cycleLength, 1e-6);
    ASSERT_EQ(root->getHistory()->getUndoCount(), 1);
    EXPECT_EQ(root->getHistory()->peekUndo()->getTitle(), "Record");

    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(clip->isRecording());
    auto* path = dynamic_cast<FNPath*>(clip->getFile(1));
    const std::string take = path ? path->fullPath().getChars() : "";
    ASSERT_FALSE(take.empty());
    EXPECT_EQ(run("soxi -r '" + take + "'"), "48000\n");
    EXPECT_EQ(run("soxi -b '" + take + "'"), "16\n");
    EXPECT_EQ(run("soxi -c '" + take + "'"), "1\n");
    const double seconds = std::stod(run("soxi -D '" + take + "'"));
    // The file holds both laps and ends with the punch out: the engine cuts it at the punch's
    // sample whether the punch reached it before its blocks did (as when they lag behind the
    // transport's clock on a loaded machine) or after.
    EXPECT_GT(seconds, 2 * cycleLength);
    EXPECT_NEAR(fileStart + seconds, punchOutAt, halfSample) << "the take ends at the punch out";
    // The clicks, a beat apart to the sample (the first may be cut by the start of the take).
    const std::string onsets = run("python3 -c \"import sys, wave, struct\n"
                                   "w = wave.open(sys.argv[1]); n = w.getnframes()\n"
                                   "s = struct.unpack('<%dh' % n, w.readframes(n)); last = -100000\n"
                                   "for i, v in enumerate(s):\n"
                                   "    if abs(v) > 3000 and i - last > 4000: print(i)\n"
                                   "    if abs(v) > 3000: last = i\n\" '" +
                                   take + "'");
    std::vector<long> clicks;
    for (std::size_t at = 0; at < onsets.size();) {
        const std::size_t end = onsets.find('\n', at);
        clicks.push_back(std::stol(onsets.substr(at, end - at)));
        at = end + 1;
    }
    const long beat = 60L * JackServer::rate / beatsPerMinute;
    ASSERT_GE(clicks.size(), static_cast<std::size_t>(seconds * beatsPerMinute / 60.0) - 1) << onsets;
    for (std::size_t i = 2; i < clicks.size(); ++i) EXPECT_EQ(clicks[i] - clicks[i - 1], beat) << "click " << i;
}

// A pool clip auditioned through the studio's previewer for audio clips reaches JACK as sox
// reads its file, and the preview ends by itself.
TEST_F(DeckPlaybackPeerTest, AnAudioClipPreviewsThroughJackAsSoxReadsIt) {
    // What the start-up hook does when the program starts.
    ASSERT_TRUE(PAudioClipPreview::startUp());
    ASSERT_TRUE(deck->activate());
    ASSERT_TRUE(deck->setEngineSampleRate(JackServer::rate));
    FSharedHolder<PAudioClip> clip = clipOf(sox("tone.wav", "-r 48000 -b 16 -c 1", "synth 0.3 sine 440 gain -6"));
    const std::vector<float> reference = samplesOf(clip.get());
    ASSERT_EQ(reference.size(), 14400u);
    PPreviewer* previewer = studio.lookupPreviewer("PAudioClip");
    ASSERT_EQ(previewer, static_cast<PPreviewer*>(deck->getPreviewer()));

    JackCapture capture(server.name(), JackServer::rate * 20);
    ASSERT_TRUE(capture.ready());
    ASSERT_TRUE(capture.listenTo("Tarvex"));
    previewer->play(clip.get(), 0, 0, nullptr, 1.0f);
    EXPECT_TRUE(previewer->isPlaying()) << "the clip's cluster was found";
    const bool ended = testsupport::waitUntil(
        [&] {
            deck->idleTick();
            return deck->getPreviewState() == ZSPDeck::previewNone;
        },
        std::chrono::seconds(20), std::chrono::milliseconds(10));
    ASSERT_TRUE(ended) << "the preview did not end by itself";
    EXPECT_FALSE(previewer->isPlaying());

    std::vector<float> got = capture.samples();
    // Above one step of 16 bits: the engine's start may round a step into the sample before.
    const auto onset = std::find_if(got.begin(), got.end(), [](float s) { return std::fabs(s) > 1e-3f; });
    ASSERT_NE(onset, got.end()) << "nothing reached JACK";
    // The file's first sample is 0: the first sound is its second.
    const std::size_t first = static_cast<std::size_t>(onset - got.begin()) - 1;
    testsupport::waitUntil(
        [&] {
            got = capture.samples();
            return got.size() >= first + reference.size();
        },
        std::chrono::seconds(5), std::chrono::milliseconds(10));
    ASSERT_GE(got.size(), first + reference.size());
    const float gain = got[first + 1] / reference[1];
    EXPECT_GT(gain, 0.3f);
    int differing = 0;
    for (std::size_t i = 0; i < reference.size(); ++i)
        if (std::fabs(got[first + i] - gain * reference[i]) > 1e-3f) ++differing;
    EXPECT_EQ(differing, 0) << "of " << reference.size() << " samples at gain " << gain;
    PAudioClipPreview::shutDown();
}

namespace {

constexpr double punchLeft { 1.2 };
constexpr double punchRight { 2.7 };

}  // namespace

// The transport punches in and out at the locators while a JACK client of the test feeds the
// armed channel's input with a known signal, the transport playing from before the left
// locator: the take holds the fed samples unchanged from the one fed at the left locator to
// the right one, however late the transport's timer thread gets to the punch points, and its
// Broadcast Wave stamp is the wall clock of the punch in, not that of the arming.
TEST_F(DeckPlaybackPeerTest, AnAutomaticPunchRecordsTheLocatorRangeOfTheFeedToTheSample) {
    static OpenInputs inputs;
    deck->setFileSystem(&files);
    deck->setRecordFolder(folder.getPath().c_str());
    ZSPRecordState::instance().setPorts(&inputs);
    ZSPMonitorState::instance().setPorts(&inputs);
    trackFolder = addTrack(nullptr);
    ASSERT_TRUE(deck->activate()) << (deck->alerts.empty() ? "" : deck->alerts.front());
    ASSERT_TRUE(trackFolder->activate());
    deck->idleTick();
    MAudioTrack* track = trackFolder->getAudioTrack();
    ASSERT_NE(deck->channelOnNumber(0), nullptr);
    testsupport::JackFeed feed(server.name(), JackServer::rate * 120);
    ASSERT_TRUE(feed.ready());
    ASSERT_TRUE(feed.feed("Tarvex:in_1"));
    ASSERT_TRUE(deck->setRecordEnable(0, true)) << (deck->alerts.empty() ? "" : deck->alerts.front());
    // The take's file waits while armed: its stamp is the arming's until the take starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));

    transport.setLocators(TTime(TTimeDomain::secondsDomain, punchLeft), TTime(TTimeDomain::secondsDomain, punchRight));
    transport.setPunchInTime(TTime(TTimeDomain::secondsDomain, punchLeft));
    transport.setPunchOutTime(TTime(TTimeDomain::secondsDomain, punchRight));
    transport.setPunchIn(true);
    transport.setPunchOut(true);
    HeardPunches heard(transport);
    ASSERT_TRUE(transport.openClock());
    transport.locate(TTime(TTimeDomain::secondsDomain, 0.3));
    transport.waitForCommands();
    transport.start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return heard.out.load() >= 0.0 && !track->isRecordingTake(); },
                                       std::chrono::seconds(40), std::chrono::milliseconds(5)));
    transport.stop();
    transport.waitForCommands();
    transport.setPunchIn(false);
    transport.setPunchOut(false);
    EXPECT_EQ(heard.in.load(), punchLeft);
    EXPECT_EQ(heard.out.load(), punchRight);

    MListNode* node = static_cast<MListNode*>(trackFolder->getAudioTrackEvent()->getNode());
    ASSERT_EQ(node->getEventCount(), 1);
    auto* event = static_cast<MAudioEvent*>(node->getEventAt(0));
    FSharedHolder<MContext> context(MAudioPlayer::get()->createPlayContext(track));
    EXPECT_NEAR(context->getStart(event), punchLeft, 1e-9);
    EXPECT_NEAR(context->getLength(event), punchRight - punchLeft, 1e-9);
    EXPECT_NEAR(context->getOffset(event), 0.0, 1e-9) << "the take's file begins at the punch in";
    auto* path = dynamic_cast<FNPath*>(event->getClip()->getFile(1));
    const std::string take = path ? path->fullPath().getChars() : "";
    ASSERT_FALSE(take.empty());

    // The file holds the locator range to the sample, the feed's samples as they were fed.
    const auto frames = static_cast<std::size_t>(std::llround((punchRight - punchLeft) * JackServer::rate));
    EXPECT_EQ(run("soxi -s '" + take + "'"), std::to_string(frames) + "\n");
    const std::vector<float> got = channelsOf(take, 1).front();
    ASSERT_GE(got.size(), 16u);
    const std::int64_t first = feed.find(got.data(), 16);
    ASSERT_GE(first, 0) << "the take's first samples are not the feed's";
    int differing = 0;
    for (std::size_t i = 0; i < got.size(); ++i)
        if (got[i] != testsupport::JackFeed::sample(static_cast<std::uint64_t>(first) + i)) ++differing;
    EXPECT_EQ(differing, 0) << "of " << got.size() << " samples";

    // ffprobe reads the punch in as a song sample at the project's rate, and the wall clock of
    // the sample fed there.
    const testsupport::BroadcastStamp stamp = testsupport::broadcastStampOf(take);
    EXPECT_EQ(stamp.reference, std::llround(punchLeft * AudioProjectClock::current().getSampleRate()));
    const double fedAt = feed.wallNanosecondsAt(static_cast<std::uint64_t>(first)) / 1e9;
    const double stamped = stamp.seconds();
    ASSERT_GT(stamped, 0.0) << stamp.date << " " << stamp.time;
    // The arming lies more than a second before the punch in, the placing well within it.
    EXPECT_TRUE(stamp.isTheSecondOf(fedAt, 0.1))
        << stamp.date << " " << stamp.time << ": " << stamped - fedAt << " s off";
}
