// Normalize and the normalize around a process: the result against sox, the
// peak over all channels, the unchanged cases, the view's level and the
// switches and levels of the group.

#include "audio/PDbValue.h"
#include "audioprocess/PAudioProcessDialog.h"
#include "audioprocess/processes/PAProcessWithNormalize.h"
#include "audioprocess/processes/PNormalize.h"
#include "audioprocess/processes/PNormalizeSetupView.h"
#include "audioprocess/processes/PNormalizeView.h"
#include "audioprocess/tests/ProcessPeer.h"
#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "collect/FStreamArchive.h"
#include "gui/controls/USlider.h"
#include "gui/geometry/UPoint.h"
#include "gui/values/UIntValue.h"

#include <cmath>

namespace {

class NormalizeTest : public ProcessPeerTest { };

// Halves its range: a process between the two normalize passes.
class HalvingBlock : public PAudioBlockProcessor {
public:
    using PAudioBlockProcessor::PAudioBlockProcessor;
    int process(float* frames, int count) override {
        for (int i = 0; i < count * getChannelCount(); ++i) frames[i] *= 0.5f;
        return goOn;
    }
};
class HalvingProcess : public PAProcessWithNormalize {
public:
    PAudioBlockProcessor* createProcessor() override { return new HalvingBlock(this); }
};

FSharedHolder<PNormalize> normalizeTo(double level) {
    FSharedHolder<PNormalize> process(new PNormalize);
    process->setMaximumLevel(level);
    return process;
}

}  // namespace

TEST_F(NormalizeTest, MinusSixDecibelsEqualsSoxGainNormalizedPeer) {
    const std::string source = sox("tone.wav", "-r 44100 -b 16 -c 2", "synth 1 sine 300 sine 500 vol 0.3");
    openClip(source);
    FSharedHolder<PNormalize> process = normalizeTo(std::pow(10.0, -6.0 / 20));
    ASSERT_TRUE(runOver(process.get()));
    EXPECT_LE(difference(exportClip(clip.get(), "ours.wav"), soxOf(source, "expected.wav", "gain -n -6")), lsb16);
}

TEST_F(NormalizeTest, OneGainFromThePeakOfAllChannels) {
    struct Case {
        std::vector<float> input;
        std::vector<float> expected;
    };
    for (const Case& c : { Case { { 0.5f, 0.25f, -0.1f, 0.0f }, { 1.0f, 0.5f, -0.2f, 0.0f } },
                           Case { { 0.2f, -0.8f, 0.4f, 0.1f }, { 0.25f, -1.0f, 0.5f, 0.125f } } }) {
        openClip(floatWave("peak.wav", c.input, 2));
        FSharedHolder<PNormalize> process = normalizeTo(1.0);
        ASSERT_TRUE(runOver(process.get()));
        EXPECT_EQ(framesOf(clip.get()), c.expected);
    }
}

TEST_F(NormalizeTest, SilenceAndARangeAtTheLevelStayUnchanged) {
    for (const std::vector<float>& input : { std::vector<float> { 0.0f, 0.0f, 0.0f }, { 0.5f, -0.25f, 0.1f } }) {
        openClip(floatWave("same.wav", input, 1));
        FSharedHolder<PNormalize> process = normalizeTo(0.5);
        EXPECT_FALSE(runOver(process.get()));
        EXPECT_EQ(framesOf(clip.get()), input);
    }
    EXPECT_TRUE(editFiles().empty()) << "a run that changes nothing leaves no file";
}

TEST_F(NormalizeTest, TheViewSetsTheLevelInDecibels) {
    FSharedHolder<PNormalize> process = normalizeTo(1.0);
    FSharedHolder<PNormalizeSetupView> view(static_cast<PNormalizeSetupView*>(process->createView(0)));
    ASSERT_NE(view.get(), nullptr);
    EXPECT_EQ(view->getSlider()->getValue(), 0);
    EXPECT_STREQ(view->getPercentText(), "(100.0%)");
    view->getDbValue()->userSetFloat(-6.0f);
    EXPECT_NEAR(process->getMaximumLevel(), std::pow(10.0, -0.3), 1e-6);
    EXPECT_STREQ(view->getPercentText(), "(50.1%)");
    view->getDbValue()->userSetFloat(-7.5f);
    EXPECT_EQ(view->getSlider()->getValue(), -750);
    view->getSlider()->getValueObject()->userSetValue(-1234);
    EXPECT_NEAR(view->getDbValue()->getFloat(), -12.34f, 1e-4f);
    process->setMaximumLevel(1.0);
    FMessage test(PAudioProcessDialog::valueTestMessage);
    EXPECT_EQ(view->handleMessage(&test), 1);
    EXPECT_NEAR(process->getMaximumLevel(), std::pow(10.0, -12.34 / 20), 1e-5);
}

TEST_F(NormalizeTest, AroundAProcessTheSidesFollowTheirSwitches) {
    const std::vector<float> input { 0.1f, -0.2f, 0.05f, 0.2f };
    struct Case {
        bool before, after;
        std::vector<float> expected;
    };
    for (const Case& c :
         { Case { false, false, { 0.05f, -0.1f, 0.025f, 0.1f } }, Case { true, false, { 0.25f, -0.5f, 0.125f, 0.5f } },
           Case { false, true, { 0.4f, -0.8f, 0.2f, 0.8f } } }) {
        SCOPED_TRACE(std::to_string(c.before) + std::to_string(c.after));
        openClip(floatWave("around.wav", input, 1));
        FSharedHolder<PAProcessWithNormalize> process(new HalvingProcess);
        process->normalizeBefore = c.before;
        process->normalizeAfter = c.after;
        process->levelBefore = 1.0;
        process->levelAfter = 0.8;
        EXPECT_TRUE(runOver(process.get()));
        const std::vector<float> out = framesOf(clip.get());
        for (std::size_t i = 0; i < input.size(); ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-6f) << i;
    }
}

TEST_F(NormalizeTest, TheGroupWritesSwitchesAndLevelsAtOnce) {
    FSharedHolder<PAProcessWithNormalize> process(new PAProcessWithNormalize);
    FSharedHolder<PNormalizeView> view(new PNormalizeView(UPoint(10, 5), process.get()));
    view->getBeforeSwitch()->userSetValue(1);
    view->getAfterLevel()->userSetFloat(-6.0f);
    EXPECT_TRUE(process->normalizeBefore);
    EXPECT_FALSE(process->normalizeAfter);
    EXPECT_NEAR(process->levelAfter, std::pow(10.0, -0.3), 1e-6);

    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeObject(process.get(), false));
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    FSharedHolder<PAProcessWithNormalize> back(
        dynamic_cast<PAProcessWithNormalize*>(reader.readObject("PAProcessWithNormalize", false)));
    ASSERT_NE(back.get(), nullptr);
    EXPECT_TRUE(back->normalizeBefore);
    EXPECT_FALSE(back->normalizeAfter);
    EXPECT_EQ(back->levelAfter, process->levelAfter);
}
