// Hitpoint detection: the steps after the envelope (weak events, merging,
// duplicates, tempo, grid), whole runs on click tracks with their tempo
// window and stored hitpoints, and onsets beside aubio's.

#include "audio/MHitPointEvent.h"
#include "audio/PAudioClip.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "audioprocess/analysis/PEstimateTempoWindow.h"
#include "audioprocess/analysis/PHitpoint.h"
#include "audioprocess/analysis/PHitpointProcessor.h"
#include "collect/FSharedHolder.h"
#include "engine/MEventClassFilter.h"
#include "engine/MListAccessor.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

using Onset = PHitpointProcessor::Onset;

std::vector<int> timesOf(const std::vector<Onset>& events) {
    std::vector<int> times;
    for (const Onset& event : events) times.push_back(event.time);
    return times;
}

std::vector<Onset> regular(int interval, int count) {
    std::vector<Onset> events;
    for (int k = 0; k < count; ++k) events.push_back({ k * interval, 100 });
    return events;
}

}  // namespace

TEST(Hitpoints, WeakEventsGoAndCloseOnesMergeByTheirAttraction) {
    std::vector<Onset> weak { { 0, 100 }, { 200, 100 }, { 400, 10 } };
    PHitpointProcessor::removeWeakEvents(weak, 25 * 0.02);
    EXPECT_EQ(timesOf(weak), (std::vector<int> { 0, 200 })) << "average 70, limit 35";

    struct Case {
        std::int32_t attraction;
        Onset merged;
    };
    for (const Case c :
         { Case { PHitpointSettings::firstAttack, { 0, 100 } }, Case { PHitpointSettings::strongerAttack, { 0, 100 } },
           Case { PHitpointSettings::gravityAttack, { 6, 75 } } }) {
        std::vector<Onset> pair { { 0, 100 }, { 20, 50 }, { 500, 90 } };
        PHitpointProcessor::limitEventRate(pair, 1000 / 10, c.attraction);
        PHitpointProcessor::removeDuplicates(pair);
        ASSERT_EQ(pair.size(), 2u) << c.attraction;
        EXPECT_EQ(pair[0].time, c.merged.time) << c.attraction;
        EXPECT_EQ(pair[0].level, c.merged.level) << c.attraction;
        EXPECT_EQ(pair[1].time, 500);
    }
    std::vector<Onset> later { { 0, 50 }, { 20, 100 } };
    PHitpointProcessor::limitEventRate(later, 100, PHitpointSettings::strongerAttack);
    EXPECT_EQ(later[0].time, 20) << "the stronger attack's time";
}

TEST(Hitpoints, IntervalsGiveTheTempoFoldedIntoEightyToOneHundredSixty) {
    struct Case {
        int interval;
        float tempo;
        const char* text;
    };
    for (const Case c : { Case { 500, 120.0f, "Tempo = 120.0 bpm" }, Case { 750, 80.0f, "Tempo = 80.0 bpm" },
                          Case { 300, 100.0f, "Tempo = 100.0 bpm" } }) {
        const PHitpointProcessor::Tempo tempo = PHitpointProcessor::estimateTempo(regular(c.interval, 9));
        EXPECT_FLOAT_EQ(tempo.closeTempi, c.tempo) << c.interval;
        EXPECT_FLOAT_EQ(tempo.strongTempi, c.tempo) << c.interval;
        EXPECT_EQ(PEstimateTempoWindow::tempoText(tempo.closeTempi, tempo.strongTempi), c.text);
    }
    EXPECT_EQ(PEstimateTempoWindow::tempoText(118.0f, 120.0f), "Tempo = 118.0 or 120.0 bpm");
    const PHitpointProcessor::Tempo none = PHitpointProcessor::estimateTempo(regular(6000, 3));
    EXPECT_EQ(none.strongTempi, 0.0f) << "intervals beyond 4999 ms are not counted";
}

TEST(Hitpoints, OnlyWeakEventsNearTheGridSnapToIt) {
    std::vector<Onset> events { { 0, 100 }, { 64, 50 }, { 130, 100 }, { 190, 50 }, { 260, 50 } };
    PHitpointProcessor::snapToTempoGrid(events, 120.0f, 10.0f, 80);
    // A grid of 62.5 ms from 0: 62, 125, 187, 250.
    EXPECT_EQ(timesOf(events), (std::vector<int> { 0, 62, 130, 187, 260 }));
    std::vector<Onset> untouched { { 0, 100 }, { 64, 50 } };
    PHitpointProcessor::snapToTempoGrid(untouched, 120.0f, 0.0f, 80);
    EXPECT_EQ(untouched[1].time, 64) << "Synchro 0 snaps nothing";
}

namespace {

class HitpointRunTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        registerAudioHandlers();
        PHitpoint::seedDefaults();
    }
    // Plucked notes of 80 ms every interval ms from 100 ms on, 44.1 kHz 16-bit mono.
    std::string clicks(const std::string& name, int interval, int count) {
        const std::string path = folder.file(name);
        std::ostringstream command;
        command << "sox -R -D -n -r 44100 -b 16 -c 1 '" << path
                << "' synth 0.08 pluck 440 vol 0.9 fade 0 0.08 0.07 pad 0.1 " << (interval - 180) / 1000.0 << " repeat "
                << count - 1 << " 2>&1";
        testsupport::runCommand(command.str());
        return path;
    }
    PHitpoint* detect(const std::string& path) {
        clip.reset(new PAudioClip(nativePath(path).get()));
        hitpoint.reset(new PHitpoint);
        hitpoint->setSource(clip.get());
        hitpoint->setLength(clip->getFrameCount());
        EXPECT_TRUE(hitpoint->analyze());
        pump();
        return hitpoint.get();
    }
    std::vector<double> storedFrames() {
        MEventClassFilter filter("MHitPointEvent");
        MListAccessor list(clip.get(), MListAccessor::readMode);
        list.setFilter(&filter);
        std::vector<double> frames;
        for (list.first(); !list.isDone(); list.next()) frames.push_back(list.current()->getStart());
        return frames;
    }
    PEstimateTempoWindow* tempoWindow() const {
        for (UWindow* window : desktop->getAllWindows())
            if (auto* tempo = dynamic_cast<PEstimateTempoWindow*>(window)) return tempo;
        return nullptr;
    }
    testsupport::TemporaryFolder folder;
    FSharedHolder<PAudioClip> clip;
    FSharedHolder<PHitpoint> hitpoint;
};

}  // namespace

TEST_F(HitpointRunTest, AClickTrackGivesItsTempoAndHitpointsReplaceTheOldOnes) {
    detect(clicks("half.wav", 500, 8));
    const std::vector<double> first = storedFrames();
    ASSERT_EQ(first.size(), 8u);
    for (std::size_t k = 0; k < first.size(); ++k) EXPECT_NEAR(first[k], (100 + 500.0 * k) * 44.1, 2 * 44.1) << k;
    ASSERT_NE(tempoWindow(), nullptr);
    EXPECT_EQ(tempoWindow()->getText(), "Tempo = 120.0 bpm");

    detect(clicks("slow.wav", 750, 6));
    EXPECT_EQ(storedFrames().size(), 6u) << "a new run replaces the clip's hitpoints";
    EXPECT_EQ(tempoWindow()->getText(), "Tempo = 80.0 bpm") << "the window is reused";
    int windows = 0;
    for (UWindow* window : desktop->getAllWindows()) windows += dynamic_cast<PEstimateTempoWindow*>(window) != nullptr;
    EXPECT_EQ(windows, 1);
}

TEST_F(HitpointRunTest, OnsetsLieWithinTenMillisecondsOfAubiosPeer) {
    const std::string path = clicks("aubio.wav", 400, 10);
    std::istringstream said(testsupport::runCommand("aubioonset -i '" + path + "' 2>/dev/null"));
    std::vector<double> theirs;
    for (double seconds = 0; said >> seconds;) theirs.push_back(seconds * 1000.0);
    ASSERT_FALSE(theirs.empty()) << "aubioonset did not answer";
    detect(path);
    const std::vector<Onset>& ours = hitpoint->getOnsets();
    ASSERT_EQ(ours.size(), 10u);
    for (const Onset& onset : ours) {
        double nearest = 1e9;
        for (double time : theirs) nearest = std::min(nearest, std::abs(time - onset.time));
        EXPECT_LT(nearest, 10.0) << onset.time;
    }
}
