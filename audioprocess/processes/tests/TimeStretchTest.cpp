// Time stretch against the rubberband command-line tool and numpy: length and
// pitch of a stretched sine, the kit's output limit, a factor changed between
// blocks, the library's absence, the settings and the stored record.

#include "audioprocess/PAudioRunState.h"
#include "audioprocess/processes/PSkelvorithTimeProcess.h"
#include "audioprocess/processes/tests/StretchPeer.h"
#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"

#include <cmath>
#include <set>

namespace {

class TimeStretchTest : public StretchPeerTest { };

FSharedHolder<PSkelvorithTimeProcess> stretchOf(float factor, int quality) {
    FSharedHolder<PSkelvorithTimeProcess> process(new PSkelvorithTimeProcess);
    process->setFactor(factor);
    process->setQuality(quality);
    process->setAccuracy(0);
    return process;
}

}  // namespace

TEST_F(TimeStretchTest, StretchedSineKeepsItsPitchAndMatchesRubberbandPeer) {
    const std::string source = sox("tone.wav", "-r 44100 -b 16 -c 2", "synth 2 sine 1000 vol 0.5");
    // The tool's crispness 3 is our smooth accuracy, 4 the mixed one; the kit and "High" are the finer engine.
    // The faster engine's phase resets pull a steady tone by a few hertz with mixed transients, the tool's alike.
    struct Case {
        int quality;
        int accuracy;
        const char* toolOptions;
        double hertzTolerance;
    };
    const Case cases[] = {
        { 0, -5, "--realtime -2 -c 3", 1.0 },
        { 1, 0, "--realtime -2 -c 4 --pitch-hq", 5.0 },
        { 2, 5, "--realtime -3", 1.0 },
        { PSkelvorithTimeProcess::kitQuality, 0, "--realtime -3", 1.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.toolOptions) + " quality " + std::to_string(c.quality));
        openClip(source);
        FSharedHolder<PSkelvorithTimeProcess> process = stretchOf(1.2f, c.quality);
        process->setAccuracy(c.accuracy);
        ASSERT_TRUE(runOver(process.get()));
        const Measure ours = measure(exportClip(clip.get(), "ours.wav"));
        run("rubberband -q " + std::string(c.toolOptions) + " -t 1.2 '" + source + "' '" + file("tool.wav") + "'");
        const Measure tool = measure(file("tool.wav"));
        ASSERT_GT(tool.frames, 0) << "rubberband did not answer";
        EXPECT_NEAR(ours.frames, 88200 * 1.2, 88200 * 1.2 * 0.01);
        EXPECT_NEAR(ours.frames, tool.frames, tool.frames * 0.01);
        EXPECT_NEAR(ours.hertz, 1000.0, c.hertzTolerance);
        EXPECT_NEAR(tool.hertz, 1000.0, c.hertzTolerance);
        EXPECT_NEAR(ours.hertz, tool.hertz, 1.0);
    }
}

TEST_F(TimeStretchTest, KitWritesAtMostTheRangeTimesTheFactorPeer) {
    const std::string source = sox("tone.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 440 vol 0.5");
    for (const float factor : { 0.8f, 1.0f, 1.37f, 2.0f }) {
        openClip(source);
        FSharedHolder<PSkelvorithTimeProcess> process = stretchOf(factor, PSkelvorithTimeProcess::kitQuality);
        ASSERT_TRUE(runOver(process.get(), 1000, 30001));
        const auto limit = static_cast<std::int64_t>(30001 * static_cast<double>(factor));
        EXPECT_LE(process->getLastResultLength(), limit) << factor;
        EXPECT_GE(process->getLastResultLength(), limit - limit / 100) << factor;
        EXPECT_EQ(clip->getFrameCount(), 44100 - 30001 + process->getLastResultLength()) << factor;
    }
}

TEST_F(TimeStretchTest, FactorChangedBetweenBlocksTakesEffectAtTheNextBlockPeer) {
    openClip(sox("tone.wav", "-r 44100 -b 16 -c 2", "synth 1 sine 440"));
    FSharedHolder<PSkelvorithTimeProcess> process = stretchOf(1.2f, 0);
    recordLibraryCalls();
    int blocks = 0;
    afterProcess = [&] {
        if (++blocks == 2) process->setFactor(0.9f);
    };
    ASSERT_TRUE(runOver(process.get()));
    std::vector<float> factors;
    std::set<const TimestretchRecord*> records;
    for (const LibraryCall& call : calls) {
        records.insert(call.record);
        if (call.kind == 'p') factors.push_back(call.timeFactor);
    }
    ASSERT_EQ(calls.front().kind, 'n');
    ASSERT_EQ(calls.back().kind, 'd');
    EXPECT_EQ(records.size(), 1u) << "the record stays at one address";
    // 44100 frames in blocks of 8192: six blocks, the last one short.
    ASSERT_EQ(factors.size(), 6u);
    EXPECT_EQ(calls[1].frames, 8192);
    EXPECT_EQ(calls[6].frames, 44100 - 5 * 8192);
    EXPECT_EQ(factors, (std::vector<float> { 1.2f, 1.2f, 0.9f, 0.9f, 0.9f, 0.9f }));
}

TEST_F(TimeStretchTest, WithoutTheLibraryEveryQualityRunsThroughTheKitPeer) {
    PSkelvorithProcess::unloadLibrary();
    EXPECT_FALSE(PSkelvorithProcess::isLibraryLoaded());
    openClip(sox("tone.wav", "-r 44100 -b 16 -c 1", "synth 0.5 sine 440 vol 0.5"));
    FSharedHolder<PSkelvorithTimeProcess> process = stretchOf(1.5f, 2);
    ASSERT_TRUE(runOver(process.get()));
    EXPECT_LE(process->getLastResultLength(), 33075) << "the kit's output limit";
    EXPECT_GE(process->getLastResultLength(), 33075 - 331);
    EXPECT_TRUE(process->beginProcessing()) << "outside a preview";
    PAudioRunState::previewRunning = true;
    EXPECT_FALSE(process->beginProcessing());
    PAudioRunState::previewRunning = false;
}

TEST_F(TimeStretchTest, PreviewWithTheKitQualityIsRefusedAtOnce) {
    openClip(floatWave("short.wav", std::vector<float>(2000, 0.25f), 1));
    FSharedHolder<PSkelvorithTimeProcess> process = stretchOf(1.2f, PSkelvorithTimeProcess::kitQuality);
    EXPECT_FALSE(process->isPreviewEnabled());
    process->setQuality(0);
    EXPECT_TRUE(process->isPreviewEnabled());
    process->setQuality(PSkelvorithTimeProcess::kitQuality);
    process->setSource(clip.get());
    process->setLength(2000);
    recordLibraryCalls();
    PAudioRunState::previewRunning = true;
    EXPECT_FALSE(process->processRange(nullptr, nullptr));
    EXPECT_FALSE(process->beginProcessing());
    PAudioRunState::previewRunning = false;
    EXPECT_TRUE(calls.empty());
}

TEST_F(TimeStretchTest, StoredRecordKeepsTheFourSettings) {
    FSharedHolder<PSkelvorithTimeProcess> process = stretchOf(0.8f, 2);
    process->setAccuracy(-3);
    process->setEffect(1);
    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeObject(process.get(), false));
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    FSharedHolder<PSkelvorithTimeProcess> back(
        dynamic_cast<PSkelvorithTimeProcess*>(reader.readObject("PSkelvorithTimeProcess", false)));
    ASSERT_NE(back.get(), nullptr);
    EXPECT_FLOAT_EQ(back->getFactor(), 0.8f);
    EXPECT_EQ(back->getAccuracy(), -3);
    EXPECT_EQ(back->getQuality(), 2);
    EXPECT_EQ(back->getEffect(), 1);
    FSharedHolder<PSkelvorithTimeProcess> copy(static_cast<PSkelvorithTimeProcess*>(back->clone()));
    EXPECT_FLOAT_EQ(copy->getFactor(), 0.8f);
    EXPECT_EQ(copy->getAccuracy(), -3);
}
