// Gain and silence: the results against sox, the clip report, a unity gain
// that changes nothing, the view's decibels, slider and percentage, and the
// stored record.

#include "audio/PDbValue.h"
#include "audioprocess/PAudioProcessDialog.h"
#include "audioprocess/PAudioRunState.h"
#include "audioprocess/processes/PGain.h"
#include "audioprocess/processes/PGainView.h"
#include "audioprocess/processes/PSilence.h"
#include "audioprocess/tests/ProcessPeer.h"
#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "collect/FStreamArchive.h"
#include "gui/application/UController.h"
#include "gui/controls/USlider.h"
#include "gui/values/UValue.h"

#include <cmath>

namespace {

class GainTest : public ProcessPeerTest { };

FSharedHolder<PGain> gainOf(double decibels) {
    FSharedHolder<PGain> gain(new PGain);
    gain->setFactor(std::pow(10.0, decibels / 20.0));
    gain->setMix(1.0f, 0.0f);
    return gain;
}

}  // namespace

TEST_F(GainTest, MinusSixDecibelsEqualsSoxVolPeer) {
    const std::string source = sox("tone.wav", "-r 44100 -b 16 -c 2", "synth 1.5 sine 440 sine 1000 vol 0.9");
    openClip(source);
    FSharedHolder<PGain> gain = gainOf(-6.0);
    ASSERT_TRUE(runOver(gain.get()));
    const std::string ours = exportClip(clip.get(), "ours.wav");
    EXPECT_LE(difference(ours, soxOf(source, "expected.wav", "vol -6dB")), lsb16);
    EXPECT_EQ(gain->getClipValue()->getValue(), 0);
}

TEST_F(GainTest, SilenceEqualsSoxTrimAndPadPeer) {
    const std::string source = sox("tone.wav", "-r 44100 -b 16 -c 2", "synth 1 sine 440");
    openClip(source);
    FSharedHolder<PSilence> silence(new PSilence);
    ASSERT_TRUE(runOver(silence.get(), 10000, 20000));
    EXPECT_TRUE(editFiles().empty()) << "silence writes no file";
    const std::string ours = exportClip(clip.get(), "ours.wav");
    // The head, 20000 silent frames, then the rest of the source.
    const std::string head = soxOf(source, "head.wav", "trim 0s 10000s");
    const std::string rest = soxOf(source, "rest.wav", "trim 30000s");
    const std::string padded = soxOf(head, "padded.wav", "pad 0 20000s");
    run("sox '" + padded + "' '" + rest + "' '" + file("expected.wav") + "'");
    EXPECT_EQ(run("sndfile-cmp '" + file("expected.wav") + "' '" + ours + "'"), "");
}

TEST_F(GainTest, ClippedSamplesStayAndAreReportedButFullScaleIsNot) {
    openClip(floatWave("peaks.wav", { 0.6f, -0.3f, 0.1f, 0.2f }, 2));
    FSharedHolder<PGain> gain = gainOf(6.0);
    ASSERT_TRUE(runOver(gain.get()));
    const std::vector<float> out = framesOf(clip.get());
    EXPECT_NEAR(out[0], 1.197f, 0.001f) << "not limited";
    EXPECT_EQ(gain->getClipValue()->getValue(), 1);

    openClip(floatWave("full.wav", { 0.5f, -0.5f }, 2));
    FSharedHolder<PGain> doubling(new PGain);
    doubling->setFactor(2.0);
    ASSERT_TRUE(runOver(doubling.get()));
    EXPECT_EQ(framesOf(clip.get()), (std::vector<float> { 1.0f, -1.0f }));
    EXPECT_EQ(doubling->getClipValue()->getValue(), 0) << "exactly full scale is no clip";
}

TEST_F(GainTest, AUnityGainIsNotApplied) {
    openClip(floatWave("flat.wav", { 0.25f, 0.5f, -0.75f, 0.0f }, 2));
    FSharedHolder<PGain> gain(new PGain);
    EXPECT_EQ(gain->getFactor(), 1.0);
    gain->setSource(clip.get());
    EXPECT_EQ(gain->createProcessor(), nullptr);
    PAudioRunState::previewRunning = true;
    std::unique_ptr<PAudioBlockProcessor> previewed(gain->createProcessor());
    PAudioRunState::previewRunning = false;
    EXPECT_NE(previewed.get(), nullptr) << "a preview plays the range at unity";
    EXPECT_FALSE(runOver(gain.get()));
    EXPECT_TRUE(editFiles().empty());
    EXPECT_EQ(framesOf(clip.get()), (std::vector<float> { 0.25f, 0.5f, -0.75f, 0.0f }));
}

TEST_F(GainTest, TheViewShowsDecibelsSliderAndPercentage) {
    FSharedHolder<PGain> gain(new PGain);
    FSharedHolder<PGainView> view(static_cast<PGainView*>(gain->createView(0)));
    ASSERT_NE(view.get(), nullptr);
    EXPECT_EQ(gain->createView(1), nullptr);
    EXPECT_EQ(view->getDbValue()->getFloat(), 0.0f);
    EXPECT_EQ(view->getSlider()->getValue(), 0);
    EXPECT_STREQ(view->getPercentText(), "(100.0%)");
    EXPECT_STREQ(view->getClipText(), "No Clip Detected");

    view->getSlider()->getValueObject()->userSetValue(-600);
    EXPECT_NEAR(view->getDbValue()->getFloat(), -6.0f, 1e-5f);
    EXPECT_NEAR(gain->getFactor(), 0.501, 0.0005);
    EXPECT_STREQ(view->getPercentText(), "(50.1%)");

    view->getDbValue()->userSetFloat(-12.5f);
    EXPECT_EQ(view->getSlider()->getValue(), -1250);
    EXPECT_NEAR(gain->getFactor(), std::pow(10.0, -12.5 / 20), 1e-6);

    gain->setFactor(3.0);
    FMessage test(PAudioProcessDialog::valueTestMessage);
    EXPECT_EQ(view->handleMessage(&test), 1);
    EXPECT_NEAR(gain->getFactor(), std::pow(10.0, -12.5 / 20), 1e-6) << "the box's value is taken again";
}

TEST_F(GainTest, AClipFoundReachesTheViewAtTheIdleTick) {
    openClip(floatWave("loud.wav", { 0.9f, 0.9f }, 2));
    FSharedHolder<PGain> gain = gainOf(6.0);
    FSharedHolder<PGainView> view(static_cast<PGainView*>(gain->createView(0)));
    gain->setSource(clip.get());
    gain->setStart(0);
    gain->setLength(1);
    std::unique_ptr<PAudioBlockProcessor> processor(gain->createProcessor());
    ASSERT_TRUE(processor->begin());
    float frame[2] { 0.9f, 0.9f };
    processor->process(frame, 1);
    EXPECT_EQ(gain->getClipValue()->getValue(), 0) << "not from the pass itself";
    FMessage tick(UController::idleTickMessage);
    view->handleMessage(&tick);
    EXPECT_EQ(gain->getClipValue()->getValue(), 1);
    EXPECT_STREQ(view->getClipText(), "Clip Detected");
}

TEST(GainRecord, TheFactorComesBackFromTheArchive) {
    FSharedHolder<PGain> gain(new PGain);
    gain->setFactor(0.25);
    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeObject(gain.get(), false));
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    FSharedHolder<PGain> back(dynamic_cast<PGain*>(reader.readObject("PGain", false)));
    ASSERT_NE(back.get(), nullptr);
    EXPECT_EQ(back->getFactor(), 0.25);
    FSharedHolder<PGain> copy(static_cast<PGain*>(back->clone()));
    EXPECT_EQ(copy->getFactor(), 0.25);
}
