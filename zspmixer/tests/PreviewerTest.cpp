// The deck's previewer on the step-mode Null driver: lists and cluster ranges played on the
// preview pair until they finish, looping, the engine's rate against the clip's, refusals,
// and how far ahead a preview starts; and once on a jackd with the dummy backend.

#include "audiofile/AudioCluster.h"
#include "audiofile/AudioFile.h"
#include "audiofile/WaveFileHandler.h"
#include "collect/CmArray.h"
#include "collect/CmString.h"
#include "collect/FSharedHolder.h"
#include "devices/PAudioSegment.h"
#include "devices/PPreviewer.h"
#include "devices/PStudio.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/SoxSamples.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/engine/JackCapture.h"
#include "testsupport/engine/JackServer.h"
#include "transport/TGTransport.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"
#include "zspdll/NullDriver.h"
#include "zspdll/VE.h"
#include "zspdll/VeCallLog.h"
#include "zspmixer/ZSPDeck.h"
#include "zspmixer/ZSPHostLink.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPPreviewer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int blockFrames { 256 };

class QuietDeck : public ZSPDeck {
public:
    std::vector<std::string> alerts;

protected:
    void showAlert(const char* text) override { alerts.emplace_back(text); }
};

// The plug-in host as far as a preview touches it: what it was told of the send effects.
struct SendsLink : ZSPHostLink {
    SendsLink() { ZSPHostLink::install(this); }
    ~SendsLink() override { ZSPHostLink::install(nullptr); }
    void suspendSendEffects(bool restore) override { heard.push_back(restore ? "on" : "off"); }
    std::vector<std::string> heard;
};

struct Previewing : ::testing::Test {
    explicit Previewing(int outputLatency = 0) {
        WaveFileHandler::registerWaveFileHandler();
        zsp::NullDriver::Settings null;
        null.stepMode = true;
        null.blockSize = blockFrames;
        null.outputLatency = outputLatency;
        zsp::NullDriver::configure(null);
        studio.writeObjectSetting(ZSPDeck::deviceName, ZSPDeck::driverKey, new CmString("Null"));
        ZSPMixerDevice::startUp();
    }
    ~Previewing() override {
        deck->deactivate();
        deck->release();
        ZSPMixerDevice::shutDown();
        zsp::NullDriver::configure(zsp::NullDriver::Settings {});
    }
    void open(double rate) {
        ASSERT_TRUE(deck->activate());
        ASSERT_TRUE(deck->setEngineSampleRate(rate));
    }
    // A mono tone file made by sox at the rate, seconds long.
    FSharedHolder<AudioFile> tone(int rate, double seconds) {
        const std::string path = folder.file("tone" + std::to_string(rate) + ".wav");
        testsupport::runCommand("sox -n -r " + std::to_string(rate) + " -b 16 -c 1 '" + path + "' synth " +
                                std::to_string(seconds) + " sine 440 2>&1");
        FSharedHolder<FNPath> name(new FNPath(path.c_str(), FNPath::fileKind));
        return FSharedHolder<AudioFile>(new AudioFile(name.get()));
    }
    static FSharedHolder<CmArray> makeList() {
        FSharedHolder<CmArray> list(new CmArray);
        list->setOwnership(CmContainer::Ownership::shares);
        return list;
    }
    // Adds a segment of the file to the list, which holds the only count on it.
    static void add(CmArray& list, AudioFile* file, double start, double length) {
        FSharedHolder<PAudioSegment> made(new PAudioSegment);
        made->setTarget(file);
        made->setStart(start);
        made->setLength(length);
        list.add(made.get());
    }
    ZSPPreviewer& previewer() { return *deck->getPreviewer(); }
    zsp::NullDriver& driver() { return *zsp::NullDriver::current(); }
    // The first frame of port 0 that is not silent, or -1.
    static long firstSound(const std::vector<float>& samples) {
        const auto found = std::find_if(samples.begin(), samples.end(), [](float s) { return s != 0.0f; });
        return found == samples.end() ? -1 : static_cast<long>(found - samples.begin());
    }

    PStudio studio;
    TGTransport transport;
    testsupport::TemporaryFolder folder;
    QuietDeck* deck { new QuietDeck };
};

}  // namespace

// Two segments play on the preview pair after the start delay; once the feeder finds no more the
// preview finishes at the last fed sample, and the idle tick ends it once the engine is past it.
TEST_F(Previewing, AListPlaysOnThePreviewPairUntilItFinishes) {
    open(48000);
    FSharedHolder<AudioFile> file = tone(48000, 1.0);
    FSharedHolder<CmArray> list = makeList();
    add(*list, file.get(), 0.0, 0.05);
    add(*list, file.get(), 0.0, 0.0);
    add(*list, file.get(), 0.1, 0.05);
    zsp::VeCallLog log;
    ASSERT_TRUE(previewer().playList(list.get(), nullptr));
    EXPECT_EQ(previewer().getSegmentCount(), 2u) << "a segment without length is skipped";
    EXPECT_EQ(deck->getPreviewState(), ZSPDeck::previewPlaying);
    EXPECT_TRUE(previewer().isPlaying());
    EXPECT_FALSE(deck->stop()) << "the transport cannot stop the engine under a preview";
    ASSERT_EQ(log.callsTo("VE_startAt").size(), 1u);
    EXPECT_NEAR(log.callsTo("VE_startAt")[0].real(0), VE_getCurrentBlockNanoSeconds() + 80e6, 1.0)
        << "80 ms ahead of the current block";

    driver().renderBlocks(60);
    const std::vector<float>& out = driver().kept(0);
    const long heard = firstSound(out);
    ASSERT_GE(heard, 0) << "the preview reached the output";
    const std::size_t begin = static_cast<std::size_t>(heard) - 1;
    ASSERT_GT(out.size(), begin + 7200);
    EXPECT_NE(out[begin + 2399], 0.0f) << "the first segment lasts 0.05 s";
    EXPECT_EQ(out[begin + 2400 + 8], 0.0f) << "silence between the segments";
    EXPECT_NE(out[begin + 4801], 0.0f) << "the second segment from 0.1 s";
    EXPECT_EQ(out[begin + 7200 + 8], 0.0f);
    EXPECT_EQ(deck->getPreviewState(), ZSPDeck::previewFinishing);
    EXPECT_EQ(deck->getPreviewEnd(), 7200) << "the second segment ends at 0.15 s";
    EXPECT_EQ(previewer().getPosition(), std::min<double>(deck->enginePosition(), 7200));

    driver().renderBlocks(20);
    deck->idleTick();
    EXPECT_EQ(deck->getPreviewState(), ZSPDeck::previewNone);
    EXPECT_FALSE(previewer().isPlaying());
    EXPECT_TRUE(deck->stop()) << "the transport has the engine again";
}

// Cluster ranges: short ranges play once, a loop of 800 frames of a 48000 Hz clip moves every
// round by 800 frames of the clip, and a clip at another rate than the engine's keeps its own
// seconds: the engine resamples it, so its times are not scaled to the engine's rate.
TEST_F(Previewing, ClusterRangesLoopAndKeepTheirSecondsAtAnotherRate) {
    open(44100);
    FSharedHolder<AudioFile> file = tone(48000, 1.0);
    FSharedHolder<AudioCluster> cluster(new AudioCluster(file.get()));
    previewer().setLoop(true);

    ASSERT_TRUE(previewer().playClip(cluster.get(), 1000, 400, nullptr, 1.0f));
    EXPECT_EQ(previewer().getLoopLength(), 0.0) << "400 frames are too short to loop";
    previewer().stop();

    ASSERT_TRUE(previewer().playClip(cluster.get(), 1000, 800, nullptr, 0.5f));
    EXPECT_DOUBLE_EQ(previewer().getLoopLength(), 800.0 / 48000);
    const double frame = 1.0 / 48000;
    for (const double roundStart : { 0.0, 800 * frame, 1600 * frame }) {
        FSharedHolder<PAudioSegment> next(previewer().nextSegment());
        ASSERT_NE(next.get(), nullptr);
        EXPECT_NEAR(next->getStart(), roundStart, 1e-12);
        EXPECT_NEAR(next->getLength(), 800 * frame, 1e-12) << "800 frames at the clip's rate";
        EXPECT_NEAR(next->getOffset(), 1000 * frame, 1e-12);
        EXPECT_FLOAT_EQ(next->getGain(), 0.5f);
        EXPECT_NEAR(previewer().getLoopOffset(), roundStart, 1e-12) << "about 0.0167 s a round";
    }
    previewer().seekTo(2000);
    EXPECT_NEAR(previewer().getLoopOffset(), 1600 * frame, 1e-12)
        << "engine sample 2000 (0.0454 s) lies in the third round";
    previewer().stop();
    EXPECT_EQ(previewer().getSegmentCount(), 0u);
    previewer().setLoop(false);
}

TEST_F(Previewing, WhatCannotPlayIsRefusedAndAnEmptyRangeDoesNothing) {
    open(48000);
    FSharedHolder<AudioFile> file = tone(48000, 0.5);
    FSharedHolder<AudioCluster> cluster(new AudioCluster(file.get()));
    zsp::VeCallLog log;

    FSharedHolder<CmArray> mixed = makeList();
    add(*mixed, file.get(), 0.0, 0.1);
    FSharedHolder<CmString> text(new CmString("not a segment"));
    mixed->add(text.get());
    EXPECT_FALSE(previewer().playList(mixed.get(), nullptr));
    EXPECT_FALSE(previewer().playClip(file.get(), 0, 100, nullptr, 1.0f)) << "a file is no cluster";
    EXPECT_FALSE(previewer().playClip(nullptr, 0, 100, nullptr, 1.0f));
    EXPECT_TRUE(previewer().scrubClip(cluster.get(), 100, 0, 1.0)) << "nothing to scrub succeeds at once";
    FSharedHolder<CmArray> empty = makeList();
    EXPECT_TRUE(previewer().playList(empty.get(), nullptr));
    EXPECT_TRUE(log.callsTo("VE_startAt").empty());
    EXPECT_EQ(deck->getPreviewState(), ZSPDeck::previewNone);

    previewer().setLoop(true);
    FSharedHolder<CmArray> shortList = makeList();
    add(*shortList, file.get(), 0.0, 0.015);
    ASSERT_TRUE(previewer().playList(shortList.get(), nullptr));
    EXPECT_EQ(previewer().getLoopLength(), 0.0) << "a list ending at 0.015 s does not loop";
    previewer().stop();
    previewer().setLoop(false);
}

// A scrub preview feeds the pair through the engine's scrub feed and answers the scrub value.
TEST_F(Previewing, AScrubRunsOnThePreviewPairAndEndsWithTheScrubFeed) {
    open(48000);
    FSharedHolder<AudioFile> file = tone(48000, 0.5);
    FSharedHolder<AudioCluster> cluster(new AudioCluster(file.get()));
    zsp::VeCallLog log;
    ASSERT_TRUE(previewer().scrubClip(cluster.get(), 0, 0, 1.0));
    EXPECT_EQ(deck->getPreviewState(), ZSPDeck::previewScrubbing);
    ASSERT_EQ(log.callsTo("VE_scrubFeedStart").size(), 1u);
    EXPECT_EQ(log.callsTo("VE_scrubFeedStart")[0].integer(0), deck->getLayout().getPreviewChannel());
    EXPECT_EQ(previewer().getPosition(), 1.0) << "the speed until the engine answers";
    previewer().stop();
    EXPECT_EQ(log.callsTo("VE_scrubFeedEnd").size(), 1u);
    EXPECT_EQ(deck->getPreviewState(), ZSPDeck::previewNone);
}

// The editors reach the previewer through the base's entries: a list or a clip scrubs from the
// position given, and a new position moves the scrub's target but leaves a play alone.
TEST_F(Previewing, TheBaseEntriesScrubFromTheirPositionAndOnlyAScrubFollowsANewOne) {
    open(48000);
    FSharedHolder<AudioFile> file = tone(48000, 0.5);
    FSharedHolder<CmArray> list = makeList();
    add(*list, file.get(), 0.0, 0.5);
    PPreviewer& base = previewer();
    zsp::VeCallLog log;
    base.scrubSegmentsAt(list.get(), 12000);
    EXPECT_EQ(base.getState(), PPreviewer::playing | PPreviewer::scrubbing);
    ASSERT_EQ(log.callsTo("VE_scrubFeedStart").size(), 1u);
    EXPECT_EQ(log.callsTo("VE_scrubFeedStart")[0].integer(1), 12000);
    base.setPosition(18000.0, 0);
    ASSERT_EQ(log.callsTo("VE_scrubFeedSetTime").size(), 1u);
    EXPECT_EQ(log.callsTo("VE_scrubFeedSetTime")[0].integer(0), 18000);
    base.stop();

    base.playSegments(list.get(), nullptr);
    ASSERT_TRUE(base.isPlaying());
    base.setPosition(100.0, 0);
    EXPECT_EQ(log.callsTo("VE_scrubFeedSetTime").size(), 1u) << "a play runs on by itself";
    base.stop();

    FSharedHolder<AudioCluster> cluster(new AudioCluster(file.get()));
    base.scrub(cluster.get(), 0, cluster->getLength(), 2400);
    EXPECT_EQ(base.getState(), PPreviewer::playing | PPreviewer::scrubbing);
    ASSERT_EQ(log.callsTo("VE_scrubFeedStart").size(), 2u);
    EXPECT_EQ(log.callsTo("VE_scrubFeedStart")[1].integer(1), 2400);
    base.stop();
}

// The preview gives way to the transport and to a new channel layout.
TEST_F(Previewing, ATransportStartOrAReconfigurationEndsThePreview) {
    open(48000);
    FSharedHolder<AudioFile> file = tone(48000, 0.5);
    FSharedHolder<AudioCluster> cluster(new AudioCluster(file.get()));
    const struct {
        const char* what;
        void (*interrupt)(ZSPDeck&);
    } cases[] = {
        { "transport start", [](ZSPDeck& deck) { deck.start(); } },
        { "reconfiguration", [](ZSPDeck& deck) { deck.reconfigure(true); } },
        { "play mode", [](ZSPDeck& deck) { deck.setPlayMode(ZSPDeck::engineStill); } },
    };
    for (const auto& c : cases) {
        deck->setPlayMode(ZSPDeck::normalPlay);
        ASSERT_TRUE(previewer().playClip(cluster.get(), 0, 0, nullptr, 1.0f)) << c.what;
        c.interrupt(*deck);
        EXPECT_EQ(deck->getPreviewState(), ZSPDeck::previewNone) << c.what;
        EXPECT_FALSE(previewer().isPlaying()) << c.what;
        deck->stop();
    }
}

// The send effects go off when a preview starts and come back once when it ends, for plays and
// scrubs alike.
TEST_F(Previewing, SendEffectsAreOffFromAPreviewsStartToItsEnd) {
    open(48000);
    SendsLink link;
    FSharedHolder<AudioFile> file = tone(48000, 0.5);
    FSharedHolder<AudioCluster> cluster(new AudioCluster(file.get()));
    ASSERT_TRUE(previewer().playClip(cluster.get(), 0, 0, nullptr, 1.0f));
    EXPECT_EQ(link.heard, std::vector<std::string> { "off" });
    // The running preview is stopped first, which gives them back, and the next takes them again.
    ASSERT_TRUE(previewer().playClip(cluster.get(), 100, 0, nullptr, 1.0f));
    EXPECT_EQ(link.heard, (std::vector<std::string> { "off", "on", "off" }));
    previewer().stop();
    EXPECT_EQ(link.heard, (std::vector<std::string> { "off", "on", "off", "on" }));
    previewer().stop();
    EXPECT_EQ(link.heard.size(), 4u) << "nothing to give back twice";
    link.heard.clear();
    ASSERT_TRUE(previewer().scrubClip(cluster.get(), 0, 0, 1.0));
    deck->start();
    EXPECT_EQ(link.heard, (std::vector<std::string> { "off", "on" })) << "a transport start ends the scrub";
}

// A feeder that appends a silent frame many times over at the start of every request, more
// than the engine holds for a channel.
int overflowingFeeder(std::int64_t first, std::int64_t, int channel) {
    VE_Segment silence;
    silence.channel = channel;
    silence.position = first;
    silence.length = 1;
    for (int i = 0; i < 5000; ++i) VE_append_segment(&silence);
    return 1;
}

// The engine reporting more segments than it holds: the idle tick tells the user and the
// preview ends; without a preview the engine is stopped.
TEST_F(Previewing, TooManySegmentsEndThePreview) {
    open(48000);
    FSharedHolder<AudioFile> file = tone(48000, 0.5);
    FSharedHolder<AudioCluster> cluster(new AudioCluster(file.get()));
    const char* const alert = "Audio Engine Error: Too many audio segments";
    for (const bool previewing : { true, false }) {
        SCOPED_TRACE(previewing ? "previewing" : "playing");
        deck->alerts.clear();
        if (previewing) {
            ASSERT_TRUE(previewer().playClip(cluster.get(), 0, 0, nullptr, 1.0f));
        } else {
            deck->locate(TTime(TTimeDomain::secondsDomain, 1.0));
            ASSERT_TRUE(deck->start());
        }
        VE_install_feeder(&overflowingFeeder);
        driver().renderBlocks(4, false);
        VE_install_feeder(&ZSPDeck::feeder);
        deck->idleTick();
        EXPECT_EQ(deck->alerts, std::vector<std::string> { alert });
        EXPECT_EQ(deck->getPreviewState(), ZSPDeck::previewNone);
        EXPECT_FALSE(previewer().isPlaying());
        EXPECT_FALSE(deck->isRunning());
        deck->idleTick();
        EXPECT_EQ(deck->alerts.size(), 1u) << "one alert for one report";
    }
}

namespace {

struct PreviewDelay : Previewing, ::testing::WithParamInterface<std::pair<int, int>> {
    PreviewDelay() : Previewing(GetParam().first) { }
};

}  // namespace

// (block + output latency) at the rate, a tenth more, never under 80 ms.
TEST_P(PreviewDelay, APreviewStartsAheadByTheOutputLatency) {
    open(44100);
    EXPECT_EQ(deck->previewStartDelay(), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Latencies, PreviewDelay, ::testing::Values(std::pair { 512, 80 }, std::pair { 8192, 210 }));

namespace {

// The deck on a jackd with the dummy backend at the parameter's rate, its first output captured.
struct PreviewOnJack : ::testing::TestWithParam<int> {
    PreviewOnJack() : server(GetParam()) {
        WaveFileHandler::registerWaveFileHandler();
        studio.writeObjectSetting(ZSPDeck::deviceName, ZSPDeck::driverKey,
                                  new CmString(("JACK/" + server.name()).c_str()));
        ZSPMixerDevice::startUp();
    }
    ~PreviewOnJack() override {
        deck->deactivate();
        deck->release();
        ZSPMixerDevice::shutDown();
    }

    // Plays the file through the deck's previewer until the preview ends by itself; answers
    // what JACK got from the deck's first output, with what it still had to hand the capture.
    std::vector<float> previewAndCapture(const std::string& path, std::size_t tail) {
        FSharedHolder<FNPath> name(new FNPath(path.c_str(), FNPath::fileKind));
        FSharedHolder<AudioFile> file(new AudioFile(name.get()));
        FSharedHolder<AudioCluster> cluster(new AudioCluster(file.get()));
        testsupport::JackCapture capture(server.name(), static_cast<std::size_t>(server.sampleRate()) * 20);
        if (!capture.ready() || !capture.listenTo("Tarvex")) return {};
        if (!deck->getPreviewer()->playClip(cluster.get(), 0, 0, nullptr, 1.0f)) return {};
        const bool ended = testsupport::waitUntil(
            [&] {
                deck->idleTick();
                return deck->getPreviewState() == ZSPDeck::previewNone;
            },
            std::chrono::seconds(20), std::chrono::milliseconds(10));
        EXPECT_TRUE(ended) << "the preview did not end by itself";
        EXPECT_FALSE(deck->getPreviewer()->isPlaying());
        // The engine is done before JACK has handed the capture its last blocks.
        const std::size_t wanted = capture.captured() + tail;
        testsupport::waitUntil([&] { return capture.captured() >= wanted; }, std::chrono::seconds(5),
                               std::chrono::milliseconds(10));
        return capture.samples();
    }

    testsupport::JackServer server;
    PStudio studio;
    TGTransport transport;
    testsupport::TemporaryFolder folder;
    QuietDeck* deck { new QuietDeck };
};

// The first sample above what one step of 16 bits is, or the end.
std::size_t previewOnsetOf(const std::vector<float>& got) {
    const auto onset = std::find_if(got.begin(), got.end(), [](float s) { return std::fabs(s) > 1e-3f; });
    return static_cast<std::size_t>(onset - got.begin());
}

}  // namespace

// A previewed file at the engine's rate reaches JACK whole: what the deck's first output
// played is sox's reading of the file, sample for sample at one gain, and then the preview
// ends by itself.
TEST_P(PreviewOnJack, APreviewedFileReachesJackAsSoxReadsItPeer) {
    const int rate = GetParam();
    ASSERT_TRUE(server.running()) << "jackd did not start";
    ASSERT_TRUE(deck->activate());
    ASSERT_TRUE(deck->setEngineSampleRate(rate));
    const std::string path = folder.file("tone.wav");
    testsupport::runCommand("sox -n -r " + std::to_string(rate) + " -b 16 -c 1 '" + path +
                            "' synth 0.3 sine 440 gain -6 2>&1");
    const std::vector<double> reference = testsupport::soxSamples(path);
    ASSERT_EQ(reference.size(), static_cast<std::size_t>(rate * 3 / 10));

    std::vector<float> got = previewAndCapture(path, 4096);
    EXPECT_EQ(deck->getPreviewEnd(), static_cast<std::int64_t>(reference.size()));
    const std::size_t onset = previewOnsetOf(got);
    ASSERT_LT(onset, got.size()) << "nothing reached JACK";
    // sox starts the tone at 0 at 48 kHz, so the first sound is the file's second sample; at
    // 44.1 kHz its first sample is already above the threshold.
    const std::size_t first = std::fabs(reference[0]) > 1e-3 ? onset : onset - 1;
    ASSERT_GE(got.size(), first + reference.size() + 256);
    const float gain = got[first + 1] / reference[1];
    EXPECT_GT(gain, 0.3f);
    int differing = 0;
    for (std::size_t i = 0; i < reference.size(); ++i)
        if (std::fabs(got[first + i] - gain * reference[i]) > 1e-3f) ++differing;
    EXPECT_EQ(differing, 0) << "of " << reference.size() << " samples at gain " << gain;
    for (std::size_t i = reference.size(); i < reference.size() + 256; ++i)
        EXPECT_EQ(got[first + i], 0.0f) << "silence after the preview, at " << i;
}

// A clip at another rate than the engine's plays at its own speed and pitch: a 48 kHz sine of
// 1 kHz on a 44.1 kHz engine is 1 kHz to sox and lasts as long as the clip.
TEST_P(PreviewOnJack, AClipAtAnotherRateKeepsItsPitchAndLengthPeer) {
    const int rate = GetParam();
    const int clipRate = rate == 48000 ? 44100 : 48000;
    ASSERT_TRUE(server.running()) << "jackd did not start";
    ASSERT_TRUE(deck->activate());
    ASSERT_TRUE(deck->setEngineSampleRate(rate));
    const std::string path = folder.file("sine.wav");
    testsupport::runCommand("sox -n -r " + std::to_string(clipRate) + " -b 16 -c 1 '" + path +
                            "' synth 0.5 sine 1000 gain -6 2>&1");

    const std::vector<float> got = previewAndCapture(path, 4096);
    const std::int64_t clipLength = rate / 2;
    EXPECT_NEAR(static_cast<double>(deck->getPreviewEnd()), static_cast<double>(clipLength), 2.0)
        << "half a second on the engine's time line";
    const std::size_t onset = previewOnsetOf(got);
    ASSERT_LT(onset, got.size()) << "nothing reached JACK";
    std::size_t last = got.size();
    while (last > onset && std::fabs(got[last - 1]) <= 1e-3f) --last;
    EXPECT_NEAR(static_cast<double>(last - onset), static_cast<double>(clipLength), 64.0)
        << "as long as the clip, the kernel's reach aside";

    // sox's rough frequency of the sound, read at the engine's rate.
    const std::string raw = folder.file("played.f32");
    {
        std::ofstream out(raw, std::ios::binary);
        out.write(reinterpret_cast<const char*>(got.data() + onset),
                  static_cast<std::streamsize>((last - onset) * sizeof(float)));
    }
    const std::string stat =
        testsupport::runCommand("sox -t f32 -r " + std::to_string(rate) + " -c 1 '" + raw + "' -n stat 2>&1");
    const auto at = stat.find("Rough   frequency:");
    ASSERT_NE(at, std::string::npos) << stat;
    const double frequency = std::stod(stat.substr(at + std::strlen("Rough   frequency:")));
    EXPECT_NEAR(frequency, 1000.0, 10.0) << stat;
}

INSTANTIATE_TEST_SUITE_P(EngineRates, PreviewOnJack, ::testing::Values(48000, 44100));
