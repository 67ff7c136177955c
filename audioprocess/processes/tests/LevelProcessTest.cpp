// DC offset removal and the noise gate: the threshold of the offset, one
// offset per channel, and the gate's closing, fading, reopening, link and view.

#include "audio/PDbValue.h"
#include "audioprocess/PAudioProcessDialog.h"
#include "audioprocess/processes/PDCOffset.h"
#include "audioprocess/processes/PNoiseGate.h"
#include "audioprocess/processes/PNoiseGateView.h"
#include "audioprocess/tests/ProcessPeer.h"
#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "collect/FStreamArchive.h"
#include "gui/values/UIntValue.h"

#include <cmath>

namespace {

class LevelProcessTest : public ProcessPeerTest {
protected:
    // A gate over the whole clip, fully wet, times in milliseconds.
    std::vector<float> gated(const std::vector<float>& input, int channels, std::int32_t attack, std::int32_t opening,
                             std::int32_t release, bool linked) {
        openClip(floatWave("gate.wav", input, channels));
        FSharedHolder<PNoiseGate> gate(new PNoiseGate);
        gate->setMix(1.0f, 0.0f);
        gate->threshold = 0.1f;
        gate->attackTime = attack;
        gate->minOpeningTime = opening;
        gate->releaseTime = release;
        gate->linkedChannels = linked ? 1 : 0;
        EXPECT_TRUE(runOver(gate.get()));
        return framesOf(clip.get());
    }
};

std::vector<float> joined(std::initializer_list<std::pair<int, float>> runs) {
    std::vector<float> samples;
    for (const auto& [count, value] : runs) samples.insert(samples.end(), static_cast<std::size_t>(count), value);
    return samples;
}

}  // namespace

TEST_F(LevelProcessTest, DCOffsetBelowTheThresholdIsLeftAlone) {
    const std::vector<float> input { 0.10001f, 0.00001f, -0.09999f, 0.00001f };
    openClip(floatWave("small.wav", input, 2));
    FSharedHolder<PDCOffset> process(new PDCOffset);
    EXPECT_FALSE(runOver(process.get()));
    EXPECT_EQ(framesOf(clip.get()), input);
}

TEST_F(LevelProcessTest, DCOffsetCorrectsEveryChannelByItsOwnMean) {
    struct Case {
        int channels;
        std::vector<float> input;
        std::vector<float> expected;
    };
    for (const Case& c :
         { Case { 2, { 0.1001f, 0.00001f, -0.0999f, 0.00001f }, { 0.1f, 0.0f, -0.1f, 0.0f } },
           Case { 2, { 0.51f, -0.02f, -0.49f, -0.02f }, { 0.5f, 0.0f, -0.5f, 0.0f } },
           Case { 3, { 0.3f, 0.0f, 0.05f, 0.1f, 0.2f, 0.05f }, { 0.1f, -0.1f, 0.0f, -0.1f, 0.1f, 0.0f } } }) {
        openClip(floatWave("offset.wav", c.input, c.channels));
        FSharedHolder<PDCOffset> process(new PDCOffset);
        ASSERT_TRUE(runOver(process.get()));
        const std::vector<float> out = framesOf(clip.get());
        ASSERT_EQ(out.size(), c.expected.size());
        for (std::size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-6f) << i;
    }
    PDCOffsetPrepare sums(2);
    EXPECT_EQ(sums.getSum(-1), 0.0);
    EXPECT_EQ(sums.getSum(2), 0.0);
}

TEST_F(LevelProcessTest, TheGateClosesAtTheFirstQuietSampleAndFadesOut) {
    // 1 ms at 44100 Hz is 44 samples.
    const std::vector<float> out = gated(joined({ { 100, 0.5f }, { 100, 0.05f } }), 1, 0, 1, 1, false);
    EXPECT_EQ(out[99], 0.5f);
    EXPECT_EQ(out[100], 0.05f) << "the closing sample passes";
    EXPECT_EQ(out[101], 0.05f) << "the first faded sample at the full gain";
    EXPECT_NEAR(out[102], 0.05f * (1.0f - 1.0f / 44), 1e-7f);
    EXPECT_GT(out[144], 0.0f);
    EXPECT_EQ(out[145], 0.0f);
    EXPECT_EQ(out[199], 0.0f);
}

TEST_F(LevelProcessTest, TheThresholdItselfDoesNotOpen) {
    const std::vector<float> out = gated(joined({ { 10, 0.05f }, { 200, 0.1f }, { 5, 0.1001f } }), 1, 0, 1, 1, false);
    EXPECT_EQ(out[150], 0.0f) << "a sample at the threshold counts as quiet";
    EXPECT_EQ(out[209], 0.0f);
    EXPECT_EQ(out[211], 0.1001f) << "just above it the gate opens";
}

TEST_F(LevelProcessTest, ReopeningMidReleaseFadesInFromTheReachedGain) {
    // Closes at 100; 22 samples into the 44-sample release a burst reopens the gate.
    const std::vector<float> out = gated(joined({ { 100, 0.5f }, { 22, 0.05f }, { 100, 0.5f } }), 1, 1, 1, 1, false);
    EXPECT_NEAR(out[122], 0.5f * (1.0f - 21.0f / 44), 1e-6f) << "the opening sample is still released";
    const float reached = 1.0f - 21.0f / 44;
    EXPECT_NEAR(out[123], 0.5f * (reached + (1.0f - reached) / 44), 1e-6f) << "not from 0";
    EXPECT_EQ(out[200], 0.5f);
}

TEST_F(LevelProcessTest, LinkedStereoFadesOutOver1323Frames) {
    std::vector<float> input;
    for (int f = 0; f < 3000; ++f) input.insert(input.end(), 2, f < 100 ? 0.5f : 0.05f);
    const std::vector<float> out = gated(input, 2, 0, 1, 30, true);
    EXPECT_GT(out[(100 + 1322) * 2 + 1], 0.0f);
    EXPECT_GT(out[(100 + 1323) * 2], 0.0f);
    EXPECT_EQ(out[(100 + 1323) * 2 + 1], 0.0f) << "2 x 1323 shared steps: 1323 frames";
    EXPECT_EQ(out[(100 + 1324) * 2], 0.0f);
}

TEST_F(LevelProcessTest, TheViewWritesEveryControlAndOffersTheLinkFromTwoChannels) {
    FSharedHolder<PNoiseGate> gate(new PNoiseGate);
    FSharedHolder<PNoiseGateView> mono(new PNoiseGateView(gate.get(), 1));
    EXPECT_EQ(mono->getLinked(), nullptr);
    FSharedHolder<PNoiseGateView> view(new PNoiseGateView(gate.get(), 2));
    ASSERT_NE(view->getLinked(), nullptr);
    view->getThreshold()->userSetFloat(-20.0f);
    view->getAttack()->userSetValue(7);
    view->getOpening()->userSetValue(250);
    view->getRelease()->userSetValue(40);
    view->getLinked()->userSetValue(1);
    EXPECT_NEAR(gate->threshold.load(), 0.1f, 1e-6f);
    EXPECT_EQ(gate->attackTime.load(), 7);
    EXPECT_EQ(gate->minOpeningTime.load(), 250);
    EXPECT_EQ(gate->releaseTime.load(), 40);
    EXPECT_EQ(gate->linkedChannels.load(), 1);
    gate->attackTime = 0;
    FMessage test(PAudioProcessDialog::valueTestMessage);
    EXPECT_EQ(view->handleMessage(&test), 1);
    EXPECT_EQ(gate->attackTime.load(), 7);

    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeObject(gate.get(), false));
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    FSharedHolder<PNoiseGate> back(dynamic_cast<PNoiseGate*>(reader.readObject("PNoiseGate", false)));
    ASSERT_NE(back.get(), nullptr);
    EXPECT_EQ(back->minOpeningTime.load(), 250);
    EXPECT_EQ(back->releaseTime.load(), 40);
    EXPECT_EQ(back->attackTime.load(), 7);
    EXPECT_EQ(back->linkedChannels.load(), 1);
    EXPECT_EQ(back->getFlags() & PAudioProcess::mixOption, PAudioProcess::mixOption);
}
