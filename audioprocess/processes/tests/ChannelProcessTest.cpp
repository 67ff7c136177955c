// Phase reverse, reverse and stereo: results against sox, the channel modes,
// the chunks a reverse reads, the alert and the option views.

#include "audio/PAudioQuestion.h"
#include "audioprocess/PAudioProcessDialog.h"
#include "audioprocess/processes/PModeView.h"
#include "audioprocess/processes/PPhaseReverse.h"
#include "audioprocess/processes/PReverse.h"
#include "audioprocess/processes/PStereoProcess.h"
#include "audioprocess/tests/ProcessPeer.h"
#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "collect/FStreamArchive.h"
#include "gui/values/UStringListValue.h"

#include <utility>

namespace {

class ChannelProcessTest : public ProcessPeerTest { };

// Keeps where each chunk was read.
class RecordingReverse : public PReverse {
public:
    std::vector<std::pair<std::int64_t, std::int64_t>> chunks;

protected:
    std::int64_t readChunk(AudioAccessor* reader, std::int64_t from, std::int64_t n, float* buffer) override {
        chunks.emplace_back(from, n);
        return PReverse::readChunk(reader, from, n, buffer);
    }
};

std::vector<float> ramp(int frames, int channels) {
    std::vector<float> samples(static_cast<std::size_t>(frames * channels));
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<std::size_t>(f * channels + c)] = static_cast<float>(f % 1000) * 0.0005f + c * 0.25f;
    return samples;
}

}  // namespace

TEST_F(ChannelProcessTest, ReverseAndFlipEqualSoxPeer) {
    const std::string source = sox("tone.wav", "-r 44100 -b 16 -c 2", "synth 0.7 sine 440 sine 1200 fade 0.3");
    openClip(source);
    FSharedHolder<PReverse> reverse(new PReverse);
    ASSERT_TRUE(runOver(reverse.get()));
    EXPECT_EQ(run("sndfile-cmp '" + soxOf(source, "reversed.wav", "reverse") + "' '" +
                  exportClip(clip.get(), "ours-reversed.wav") + "'"),
              "");

    openClip(source);
    FSharedHolder<PStereoProcess> flip(new PStereoProcess);
    flip->setMix(1.0f, 0.0f);
    ASSERT_TRUE(runOver(flip.get()));
    EXPECT_EQ(run("sndfile-cmp '" + soxOf(source, "flipped.wav", "remix 2 1") + "' '" +
                  exportClip(clip.get(), "ours-flipped.wav") + "'"),
              "");
}

TEST_F(ChannelProcessTest, ReverseReadsItsChunksFromTheEnd) {
    const std::vector<float> input = ramp(25000, 2);
    openClip(floatWave("ramp.wav", input, 2));
    FSharedHolder<RecordingReverse> reverse(new RecordingReverse);
    ASSERT_TRUE(runOver(reverse.get(), 2000, 20000));
    using Chunk = std::pair<std::int64_t, std::int64_t>;
    EXPECT_EQ(reverse->chunks, (std::vector<Chunk> { { 2000 + 11808, 8192 }, { 2000 + 3616, 8192 }, { 2000, 3616 } }));
    const std::vector<float> out = framesOf(clip.get());
    ASSERT_EQ(out.size(), input.size());
    for (int f = 0; f < 20000; ++f)
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ(out[static_cast<std::size_t>((2000 + f) * 2 + c)],
                      input[static_cast<std::size_t>((2000 + 19999 - f) * 2 + c)]);
    EXPECT_EQ(out[0], input[0]) << "outside the range nothing moves";
}

TEST_F(ChannelProcessTest, PhaseModesAndTwiceRestores) {
    const std::vector<float> input { 0.5f, -0.25f, 0.125f, 0.75f };
    struct Case {
        std::int32_t mode;
        std::vector<float> expected;
    };
    for (const Case& c : { Case { 0, { -0.5f, 0.25f, -0.125f, -0.75f } }, Case { 1, { -0.5f, -0.25f, -0.125f, 0.75f } },
                           Case { 2, { 0.5f, 0.25f, 0.125f, -0.75f } } }) {
        openClip(floatWave("phase.wav", input, 2));
        FSharedHolder<PPhaseReverse> phase(new PPhaseReverse);
        phase->setMode(c.mode);
        phase->setMix(1.0f, 0.0f);
        ASSERT_TRUE(runOver(phase.get()));
        EXPECT_EQ(framesOf(clip.get()), c.expected) << c.mode;
        FSharedHolder<PPhaseReverse> again(new PPhaseReverse);
        again->setMode(c.mode);
        again->setMix(1.0f, 0.0f);
        ASSERT_TRUE(runOver(again.get()));
        EXPECT_EQ(framesOf(clip.get()), input) << c.mode;
    }
    // Three channels: mode 1 inverts channels 1 and 3, mode 2 channels 2 and 3.
    PPhaseReverse owner;
    for (const std::pair<std::int32_t, std::vector<float>>& c :
         { std::pair<std::int32_t, std::vector<float>> { 1, { -1.0f, 1.0f, -1.0f } }, { 2, { 1.0f, -1.0f, -1.0f } } }) {
        std::atomic<std::int32_t> mode { c.first };
        openClip(floatWave("three.wav", { 1.0f, 1.0f, 1.0f }, 3));
        owner.setSource(clip.get());
        PPhaseReverseProcessor processor(&owner, &mode);
        ASSERT_TRUE(processor.begin());
        float frame[3] { 1.0f, 1.0f, 1.0f };
        processor.process(frame, 1);
        EXPECT_EQ(std::vector<float>(frame, frame + 3), c.second);
    }
}

TEST_F(ChannelProcessTest, AMonoClipIsInvertedWithoutADialog) {
    openClip(floatWave("mono.wav", { 0.5f, -0.5f }, 1));
    FSharedHolder<PPhaseReverse> phase(new PPhaseReverse);
    phase->setMode(PPhaseReverse::rightChannel);
    phase->setSource(clip.get());
    EXPECT_EQ(phase->createView(0), nullptr);
    EXPECT_EQ(phase->getMode(), PPhaseReverse::allChannels);
    EXPECT_TRUE(phase->execute(0)) << "no view: no dialog";
}

TEST_F(ChannelProcessTest, StereoModes) {
    struct Case {
        std::int32_t mode;
        float left, right;
        float expectedLeft, expectedRight;
    };
    for (const Case& c : { Case { 0, 0.2f, 0.4f, 0.4f, 0.2f }, Case { 1, 0.2f, 0.4f, 0.2f, 0.2f },
                           Case { 2, 0.2f, 0.4f, 0.4f, 0.4f }, Case { 3, 1.0f, -1.0f, 0.0f, 0.0f },
                           Case { 4, -0.8f, 0.7f, 1.0f, 1.0f }, Case { 9, 0.2f, 0.4f, 0.2f, 0.4f } }) {
        openClip(floatWave("pair.wav", { c.left, c.right }, 2));
        FSharedHolder<PStereoProcess> stereo(new PStereoProcess);
        stereo->setMode(c.mode);
        stereo->setMix(1.0f, 0.0f);
        ASSERT_TRUE(runOver(stereo.get()));
        EXPECT_EQ(framesOf(clip.get()), (std::vector<float> { c.expectedLeft, c.expectedRight })) << c.mode;
    }
}

TEST_F(ChannelProcessTest, StereoOnOtherChannelCountsAlertsAndFails) {
    for (int channels : { 1, 6 }) {
        user.texts.clear();
        openClip(floatWave("other.wav", std::vector<float>(static_cast<std::size_t>(channels * 4), 0.5f), channels));
        FSharedHolder<PStereoProcess> stereo(new PStereoProcess);
        stereo->setSource(clip.get());
        EXPECT_FALSE(stereo->execute(0));
        EXPECT_EQ(user.texts, std::vector<std::string> { "Only works with stereo audio!" });
        EXPECT_EQ(stereo->createProcessor(), nullptr);
    }
}

TEST(ModeViews, TheMenusWriteTheModeAtOnce) {
    PStereoProcess stereo;
    FSharedHolder<PModeView> view(static_cast<PModeView*>(stereo.createView(0)));
    ASSERT_NE(dynamic_cast<PStereoView*>(view.get()), nullptr);
    view->getChoice()->userSetValue(PStereoProcess::subtract);
    EXPECT_EQ(stereo.getMode(), PStereoProcess::subtract);
    stereo.setMode(0);
    FMessage test(PAudioProcessDialog::valueTestMessage);
    EXPECT_EQ(view->handleMessage(&test), 1);
    EXPECT_EQ(stereo.getMode(), PStereoProcess::subtract);

    PPhaseReverse phase;
    FSharedHolder<PModeView> phaseView(static_cast<PModeView*>(phase.createView(0)));
    ASSERT_NE(dynamic_cast<PPhaseView*>(phaseView.get()), nullptr);
    phaseView->getChoice()->userSetValue(PPhaseReverse::leftChannel);
    EXPECT_EQ(phase.getMode(), PPhaseReverse::leftChannel);

    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeObject(&phase, false));
        ASSERT_TRUE(writer.writeObject(&stereo, false));
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    FSharedHolder<PPhaseReverse> phaseBack(dynamic_cast<PPhaseReverse*>(reader.readObject("PPhaseReverse", false)));
    FSharedHolder<PStereoProcess> stereoBack(dynamic_cast<PStereoProcess*>(reader.readObject("PStereoProcess", false)));
    ASSERT_NE(phaseBack.get(), nullptr);
    ASSERT_NE(stereoBack.get(), nullptr);
    EXPECT_EQ(phaseBack->getMode(), PPhaseReverse::leftChannel);
    EXPECT_EQ(stereoBack->getMode(), PStereoProcess::subtract);
}
