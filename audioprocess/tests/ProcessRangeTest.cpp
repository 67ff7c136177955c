// The block loop and the application of a process: mixing, tail, crossfades,
// a result longer than its range, the progress display and failed runs.

#include "audio/PAudioEditData.h"
#include "audio/PAudioProcessCommand.h"
#include "audiofile/AudioCluster.h"
#include "audioprocess/PAudioBlockMixer.h"
#include "audioprocess/PAudioRunState.h"
#include "audioprocess/tests/TestProcesses.h"
#include "collect/FDependencies.h"
#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"
#include "collect/UProgressTarget.h"
#include "storage/FDefaults.h"
#include "storage/FNFileSystem.h"
#include "testsupport/audioprocess/ProcessFixture.h"

#include <cmath>
#include <functional>

namespace {

constexpr float rate { 44100.0f };

// Frame n of the test clip: a slow ramp that never repeats within a test.
float sourceAt(std::int64_t n) {
    return 0.1f + 0.00001f * static_cast<float>(n);
}

class ProcessRangeTest : public ProcessFixture {
protected:
    PAudioClip* rampClip(std::int64_t frames) {
        std::vector<float> samples(static_cast<std::size_t>(frames));
        for (std::int64_t n = 0; n < frames; ++n) samples[static_cast<std::size_t>(n)] = sourceAt(n);
        return openClip(floatWave("ramp.wav", samples, 1));
    }
    FSharedHolder<TestGainProcess> gainOver(std::int64_t start, std::int64_t length) {
        FSharedHolder<TestGainProcess> process(new TestGainProcess());
        process->setSource(clip.get());
        process->setStart(start);
        process->setLength(length);
        return process;
    }
};

TEST_F(ProcessRangeTest, TailWithHalfWetAndDryInsideAndAfterTheRange) {
    rampClip(4000);
    auto process = gainOver(1000, 1000);
    process->setFlags(PAudioProcess::mixOption | PAudioProcess::tailOption);
    process->setMix(0.5f, 0.5f);
    process->offset = 0.25f;
    process->setTailEnabled(true);
    process->setTailLength(10);  // 441 frames
    ASSERT_TRUE(process->apply(pool->getProjectDirectory()));
    EXPECT_EQ(process->getResultLength(), 1441);
    const std::vector<float> out = framesOf(clip.get());
    ASSERT_EQ(out.size(), 4000u);
    struct Case {
        std::int64_t frame;
        float expected;
    };
    const Case cases[] {
        { 999, sourceAt(999) },  // before the range
        { 1000, 0.5f * sourceAt(1000) + 0.5f * (2.0f * sourceAt(1000) + 0.25f) },
        { 1999, 0.5f * sourceAt(1999) + 0.5f * (2.0f * sourceAt(1999) + 0.25f) },
        { 2000, sourceAt(2000) + 0.5f * 0.25f },  // the tail adds to the audio that follows
        { 2440, sourceAt(2440) + 0.5f * 0.25f },
        { 2441, sourceAt(2441) },  // after the tail
    };
    for (const Case& c : cases) EXPECT_NEAR(out[static_cast<std::size_t>(c.frame)], c.expected, 1e-6f) << c.frame;
}

TEST_F(ProcessRangeTest, CrossfadeRamps) {
    struct Case {
        const char* what;
        std::int64_t start, length;
        bool preOn;
        int preMs;
        bool postOn;
        int postMs;
        bool preRamp;
        std::int64_t preEnd;
        bool postRamp;
        std::int64_t postStart;
    };
    const Case cases[] {
        { "pre-crossfade of 0 ms: no ramp", 1000, 1000, true, 0, false, 0, false, 1000, false, 0 },
        { "10 ms each way", 1000, 2000, true, 10, true, 10, true, 1441, true, 2559 },
        { "post at frame 0: none", 0, 441, false, 0, true, 10, false, 0, false, 0 },
        { "post before the pre's end starts one frame after it", 1000, 600, true, 10, true, 10, true, 1441, true,
          1442 },
    };
    for (const Case& c : cases) {
        PAudioBlockMixer::Pass pass;
        pass.start = c.start;
        pass.length = pass.total = c.length;
        pass.rate = rate;
        pass.preOn = c.preOn;
        pass.preMs = c.preMs;
        pass.postOn = c.postOn;
        pass.postMs = c.postMs;
        const PAudioBlockMixer mixer(pass);
        EXPECT_EQ(mixer.hasPreRamp(), c.preRamp) << c.what;
        if (c.preOn) {
            EXPECT_EQ(mixer.getPreEnd(), c.preEnd) << c.what;
        }
        EXPECT_EQ(mixer.hasPostRamp(), c.postRamp) << c.what;
        if (c.postRamp) {
            EXPECT_EQ(mixer.getPostStart(), c.postStart) << c.what;
        }
    }
}

TEST_F(ProcessRangeTest, RampsRunFromTheDryAudioToTheResultAndBack) {
    rampClip(3000);
    auto process = gainOver(1000, 1000);
    process->setFlags(PAudioProcess::mixOption | PAudioProcess::crossfadeOption);
    process->setPreCrossfadeEnabled(true);
    process->setPreCrossfadeLength(10);
    process->setPostCrossfadeEnabled(true);
    process->setPostCrossfadeLength(10);
    ASSERT_TRUE(process->apply(pool->getProjectDirectory()));
    const std::vector<float> out = framesOf(clip.get());
    auto wetShare = [](std::int64_t x) {
        if (x <= 1441) return static_cast<float>(x - 1000) / 441.0f;
        if (x >= 1559) return static_cast<float>(2000 - x) / 441.0f;
        return 1.0f;
    };
    for (std::int64_t x : { 1000, 1220, 1441, 1500, 1559, 1800, 1999 }) {
        const float share = wetShare(x);
        const float expected = (1.0f - share) * sourceAt(x) + share * 2.0f * sourceAt(x);
        EXPECT_NEAR(out[static_cast<std::size_t>(x)], expected, 1e-6f) << x;
    }
}

TEST_F(ProcessRangeTest, InPlaceWithATailPastTheEndGrowsTheClip) {
    rampClip(3000);
    auto process = gainOver(2500, 500);
    process->setFlags(PAudioProcess::mixOption | PAudioProcess::tailOption);
    process->offset = 0.5f;
    process->setTailEnabled(true);
    process->setTailLength(20);  // 882 frames
    FSharedHolder<PAudioProcessCommand> command(applyProcess(process.get(), 2500, 500));
    EXPECT_EQ(clip->getFrameCount(), 2500 + 500 + 882);
    const std::vector<float> out = framesOf(clip.get());
    EXPECT_NEAR(out[3000], 0.5f, 1e-6f) << "silence after the clip's end plus the processed tail";
    history->undo();
    EXPECT_EQ(clip->getFrameCount(), 3000);
    EXPECT_NEAR(framesOf(clip.get())[2999], sourceAt(2999), 1e-7f);
}

TEST_F(ProcessRangeTest, ALongerResultShiftsWhatFollowsAndOlderEdits) {
    rampClip(6000);
    FSharedHolder<TestGainProcess> late(new TestGainProcess());
    FSharedHolder<PAudioProcessCommand> first(applyProcess(late.get(), 4000, 500));
    FSharedHolder<TestStretchProcess> stretch(new TestStretchProcess());
    FSharedHolder<PAudioProcessCommand> second(applyProcess(stretch.get(), 1000, 1000));
    EXPECT_EQ(clip->getFrameCount(), 7000);
    EXPECT_EQ(second->getLengthChange(), 1000);
    const std::vector<float> out = framesOf(clip.get());
    EXPECT_FLOAT_EQ(out[1001], sourceAt(1000)) << "each frame of the range twice";
    EXPECT_FLOAT_EQ(out[3000], sourceAt(2000)) << "what followed the range moved by the length change";
    ASSERT_EQ(clip->getEditCount(), 2);
    EXPECT_EQ(clip->getEditEntry(0)->getPosition(), 5000) << "the older edit lies 1000 frames later now";
    EXPECT_EQ(clip->getEditEntry(1)->getResultLength(true), 2000);
    history->undo();
    EXPECT_EQ(clip->getFrameCount(), 6000);
    EXPECT_EQ(clip->getEditEntry(0)->getPosition(), 4000);
}

// The range the clip names as changed with the last change it announced: the sample
// editor selects it.
class ChangedRangeRecorder : public CmObject {
public:
    void update(CmObject* sender, FChangeMessage) override {
        if (auto* changedClip = dynamic_cast<PAudioClip*>(sender))
            if (!changedClip->getChangedRange(start, length)) start = length = -1;
    }
    std::int64_t start { -1 };
    std::int64_t length { -1 };
};

TEST_F(ProcessRangeTest, ALongerResultIsTheChangedRangeAndAnUndoNamesTheRangeAgain) {
    rampClip(6000);
    FSharedHolder<ChangedRangeRecorder> recorder(new ChangedRangeRecorder());
    clip->addDependent(recorder.get());
    struct Step {
        const char* what;
        std::function<void()> run;
        std::int64_t length;
    };
    FSharedHolder<TestStretchProcess> stretch(new TestStretchProcess());
    FSharedHolder<PAudioProcessCommand> command;
    const Step steps[] = {
        { "the result", [&] { command.reset(applyProcess(stretch.get(), 1000, 1000)); }, 2000 },
        { "the range as it was", [&] { history->undo(); }, 1000 },
        { "the result again", [&] { history->redo(); }, 2000 },
    };
    for (const Step& step : steps) {
        recorder->start = recorder->length = -1;
        step.run();
        FDependencies::getGlobal()->flushDeferred(nullptr);
        EXPECT_EQ(recorder->start, 1000) << step.what;
        EXPECT_EQ(recorder->length, step.length) << step.what;
    }
    clip->removeDependent(recorder.get());
}

// Counts the progress displays the runs show.
class CountingProgress : public UProgressTarget {
public:
    explicit CountingProgress(int& shown) : shown(shown) { }
    int beginUse() override {
        ++shown;
        return UProgressTarget::beginUse();
    }

private:
    int& shown;
};

TEST_F(ProcessRangeTest, ProgressDialogFrom44000FramesOn) {
    rampClip(50000);
    int shown = 0;
    const auto previous =
        PAudioRunState::setProgressFactory([&shown](const char*) { return new CountingProgress(shown); });
    struct Case {
        std::int64_t length;
        int shownAfter;
    };
    for (const Case& c : { Case { 43999, 0 }, Case { 44000, 1 } }) {
        auto process = gainOver(0, c.length);
        EXPECT_TRUE(process->apply(pool->getProjectDirectory()));
        EXPECT_EQ(shown, c.shownAfter) << c.length;
        EXPECT_EQ(PAudioRunState::progress, nullptr) << "the display goes with the run";
        EXPECT_FALSE(PAudioRunState::processingActive);
    }
    PAudioRunState::setProgressFactory(previous);
}

TEST_F(ProcessRangeTest, FailedRunsLeaveTheClipAndNoEditFile) {
    rampClip(3000);
    const std::vector<float> before = framesOf(clip.get());
    for (TestGainProcess::Mode mode : { TestGainProcess::Mode::noProcessor, TestGainProcess::Mode::failing }) {
        FSharedHolder<TestGainProcess> process(new TestGainProcess());
        process->mode = mode;
        FSharedHolder<PAudioProcessCommand> command(applyProcess(process.get(), 1000, 1000));
        EXPECT_FALSE(command->hasFlag(MCommand::keepForUndoFlag)) << "nothing to undo";
        EXPECT_EQ(history->getUndoCount(), 0);
        EXPECT_EQ(framesOf(clip.get()), before);
        EXPECT_EQ(clip->getEditCount(), 0);
        EXPECT_TRUE(editFiles().empty()) << "a failed run deletes its edit file";
    }
}

TEST_F(ProcessRangeTest, ACancelledRunDeletesItsEditFile) {
    rampClip(100000);
    auto process = gainOver(0, 100000);
    process->makeView = nullptr;
    // The abort button of the progress display, pressed while the run goes.
    const auto previous = PAudioRunState::setProgressFactory([](const char*) {
        class Aborting : public UProgressTarget {
        public:
            void setValue(int position) override {
                if (position > 0) abort();
            }
        };
        return new Aborting();
    });
    EXPECT_FALSE(process->apply(pool->getProjectDirectory()));
    PAudioRunState::setProgressFactory(previous);
    EXPECT_TRUE(editFiles().empty());
    EXPECT_FLOAT_EQ(framesOf(clip.get(), 10, 1)[0], sourceAt(10));
}

TEST_F(ProcessRangeTest, CommonSettingsAndTheStoredProcess) {
    FSharedHolder<FDefaults> section(new FDefaults("Test Process", 0));
    TestGainProcess process;
    process.setFlags(PAudioProcess::mixOption);
    process.loadCommonSettings(section.get());
    EXPECT_FLOAT_EQ(process.getWet(), 1.0f) << "an empty section gives the defaults";
    process.setMix(0.6f, 0.2f);
    process.setPostCrossfadeEnabled(true);
    process.setPostCrossfadeLength(0);
    process.setTailEnabled(true);
    process.setTailLength(250);
    process.storeCommonSettings(section.get());
    EXPECT_EQ(section->getInt(PAudioProcess::postKey), 0) << "one key holds the post-crossfade's length";
    TestGainProcess loaded;
    loaded.setFlags(PAudioProcess::mixOption);
    loaded.loadCommonSettings(section.get());
    float wet = 0.0f;
    float dry = 0.0f;
    loaded.getMix(wet, dry);
    EXPECT_FLOAT_EQ(wet, 0.6f);
    EXPECT_FLOAT_EQ(dry, 0.2f);
    EXPECT_FALSE(loaded.isPostCrossfadeEnabled()) << "a stored length of 0 reads back switched off";
    EXPECT_TRUE(loaded.isTailEnabled());
    EXPECT_EQ(loaded.getTailLength(), 250);

    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeSharedObject(&loaded));
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    FSharedHolder<TestGainProcess> read(dynamic_cast<TestGainProcess*>(reader.readSharedObject("PAudioProcess")));
    ASSERT_TRUE(read);
    read->getMix(wet, dry);
    EXPECT_FLOAT_EQ(wet, 0.6f);
    EXPECT_FLOAT_EQ(dry, 0.2f);
    EXPECT_EQ(read->getTailLength(), 250);
    EXPECT_EQ(read->getSource(), nullptr);
    EXPECT_EQ(read->getNameText(), "Double Gain");
}

}  // namespace
