// The time stretch view: the factor's forms kept in step, the ranges of the
// effect switch and the quality, the locators as the output length, and the
// tempo and bars of the source.

#include "audioprocess/PAudioProcessDialog.h"
#include "audioprocess/PAudioRunState.h"
#include "audioprocess/processes/PSkelvorithTimeProcess.h"
#include "audioprocess/processes/PSkelvorithTimeView.h"
#include "collect/FMessage.h"
#include "gui/values/UFloatValue.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringListValue.h"
#include "testsupport/audioprocess/ProcessFixture.h"
#include "transport/TGTransport.h"
#include "transport/TSignatureValue.h"
#include "transport/TTimeValue.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class TimeStretchViewTest : public ProcessFixture {
protected:
    void SetUp() override {
        ProcessFixture::SetUp();
        // Two seconds of source at 44100 Hz.
        openClip(floatWave("two.wav", std::vector<float>(88200, 0.1f), 1));
        process.reset(new PSkelvorithTimeProcess);
        process->setFactor(1.0f);
        process->setQuality(0);
        process->setEffect(0);
        process->setSource(clip.get());
        process->setStart(0);
        process->setLength(88200);
        transport.setLocators(TTime(TTimeDomain::secondsDomain, 1.0), TTime(TTimeDomain::secondsDomain, 1.0));
        view.reset(static_cast<PSkelvorithTimeView*>(process->createView(0)));
    }
    void TearDown() override {
        view.reset();
        ProcessFixture::TearDown();
    }
    void locators(double left, double right) {
        transport.setLocators(TTime(TTimeDomain::secondsDomain, left), TTime(TTimeDomain::secondsDomain, right));
    }

    TGTransport transport;
    FSharedHolder<PSkelvorithTimeProcess> process;
    FSharedHolder<PSkelvorithTimeView> view;
};

}  // namespace

TEST_F(TimeStretchViewTest, LocatorsGiveTheOutputLengthAndSwitchTheEffectOnWhenWider) {
    ASSERT_NE(view.get(), nullptr);
    EXPECT_EQ(view->getEffectValue()->getValue(), 0);
    locators(10.0, 12.6);  // 1.3 × the source
    view->getLocatorsButton()->userSetValue(1);
    EXPECT_EQ(view->getEffectValue()->getValue(), 1);
    EXPECT_NEAR(view->getFactorValue()->getFloat(), 130.0f, 0.01f);
    EXPECT_EQ(view->getFactorSliderValue()->getValue(), 1300);
    EXPECT_EQ(view->getOutputSamples()->getValue(), 114660);
    EXPECT_NEAR(view->getRangeEnd()->getTime().getValue(), 2.6, 1e-6);
    EXPECT_TRUE(PAudioRunState::passRestart.exchange(false)) << "a running preview starts again";

    // Shorter than 0.75 × the source with the effect off: the output length clamps to 75 %.
    view->getEffectValue()->userSetValue(0);
    locators(0.0, 1.0);
    view->getLocatorsButton()->userSetValue(1);
    EXPECT_EQ(view->getEffectValue()->getValue(), 0);
    EXPECT_NEAR(view->getFactorValue()->getFloat(), 75.0f, 0.01f);

    // Left not before right: nothing.
    locators(3.0, 3.0);
    view->getLocatorsButton()->userSetValue(1);
    EXPECT_NEAR(view->getFactorValue()->getFloat(), 75.0f, 0.01f);
}

TEST_F(TimeStretchViewTest, TheKitQualityDisablesAccuracyAndNarrowsTheEffectRange) {
    view->getEffectValue()->userSetValue(1);
    EXPECT_EQ(view->getFactorSliderValue()->getMin(), 100);
    EXPECT_EQ(view->getFactorSliderValue()->getMax(), 10000);
    view->getFactorValue()->userSetFloat(400.0f);
    EXPECT_FLOAT_EQ(process->getFactor(), 4.0f);
    process->setPreviewEnabled(true);
    PAudioRunState::cancelRequested = false;
    view->getQualityValue()->userSetValue(PSkelvorithTimeProcess::kitQuality);
    EXPECT_FALSE(view->getAccuracyValue()->isEnabled());
    EXPECT_FALSE(view->getAccuracySliderValue()->isEnabled());
    EXPECT_FALSE(process->isPreviewEnabled());
    EXPECT_TRUE(PAudioRunState::cancelRequested.exchange(false)) << "a running preview stops";
    EXPECT_EQ(view->getFactorSliderValue()->getMin(), 500);
    EXPECT_EQ(view->getFactorSliderValue()->getMax(), 2000);
    EXPECT_FLOAT_EQ(view->getFactorValue()->getFloat(), 200.0f) << "clamped into 50..200 %";
    EXPECT_NEAR(view->getOutputSeconds()->getFloat(), 4.0f, 1e-4f);

    view->getQualityValue()->userSetValue(1);
    EXPECT_TRUE(view->getAccuracyValue()->isEnabled());
    EXPECT_TRUE(process->isPreviewEnabled());
    EXPECT_EQ(view->getFactorSliderValue()->getMax(), 10000);

    // The dialog's value test stores what the view shows.
    FMessage test(PAudioProcessDialog::valueTestMessage);
    EXPECT_EQ(view->handleMessage(&test), 1);
    EXPECT_EQ(process->getQuality(), 1);
    EXPECT_EQ(process->getEffect(), 1);
    EXPECT_FLOAT_EQ(process->getFactor(), 2.0f);
}

TEST_F(TimeStretchViewTest, FormsOfTheFactorFollowEachOtherAndClamp) {
    view->getOutputSamples()->userSetValue(99225);  // 1.125 × the source
    EXPECT_NEAR(view->getFactorValue()->getFloat(), 112.5f, 0.01f);
    EXPECT_EQ(view->getFactorSliderValue()->getValue(), 1125);
    view->getOutputSamples()->userSetValue(500000);  // clamps to 1.25 × with the effect off
    EXPECT_EQ(view->getOutputSamples()->getValue(), 110250);
    EXPECT_NEAR(view->getFactorValue()->getFloat(), 125.0f, 0.01f);
    view->getFactorSliderValue()->userSetValue(800);
    EXPECT_FLOAT_EQ(process->getFactor(), 0.8f) << "written at once for a running preview";
    EXPECT_NEAR(view->getOutputSeconds()->getFloat(), 1.6f, 1e-4f);
    EXPECT_NEAR(view->getOutputTempo()->getFloat(), view->getInputTempo()->getFloat() / 0.8f, 0.01f);
    view->getAccuracyValue()->userSetValue(-4);
    EXPECT_EQ(view->getAccuracySliderValue()->getValue(), -4);
}

TEST_F(TimeStretchViewTest, BarsGiveTheTempoWithoutBeingRecomputedAndTheTempoGivesTheBars) {
    // At 120 BPM two seconds are four quarters: 1920 ticks.
    EXPECT_EQ(view->getBarsValue()->getTime().getValue(), 1920.0);
    view->getInputTempo()->userSetFloat(90.0f);
    EXPECT_EQ(view->getBarsValue()->getTime().getValue(), 1440.0);
    EXPECT_NEAR(view->getOutputTempo()->getFloat(), 90.0f, 0.01f);
    // 2000 ticks over two seconds: 125 BPM; the bars keep what was entered.
    view->getBarsValue()->setTime(TTime(view->getBarsValue()->getDomain(), 2000.0));
    view->getBarsValue()->userSetValue(view->getBarsValue()->getValue());
    EXPECT_NEAR(view->getInputTempo()->getFloat(), 125.0f, 0.01f);
    EXPECT_NEAR(view->getOutputTempo()->getFloat(), 125.0f, 0.01f);
    EXPECT_EQ(view->getBarsValue()->getTime().getValue(), 2000.0);
    // Three-four shows the same length in more bars.
    const std::string fourFour = view->getBarsValue()->getText();
    view->getSignatureValue()->setRational(3, 4);
    view->update(view->getSignatureValue(), UValue::valueChanged);
    EXPECT_NE(view->getBarsValue()->getText(), fourFour);
}

// The output's length boxes are titled with their units, the words a user reads beside them.
TEST_F(TimeStretchViewTest, TheOutputLengthBoxesAreTitledSamplesAndSeconds) {
    ASSERT_NE(view.get(), nullptr);
    std::vector<std::string> titles;
    const auto collect = [&](const auto& self, const UView* parent) -> void {
        for (const UView* child = parent->getFirstSubview(); child; child = parent->getNextSubview(child)) {
            if (child->isKindOf("UValueBox")) titles.emplace_back(child->getTitle().getChars());
            self(self, child);
        }
    };
    collect(collect, view.get());
    for (const char* expected : { "Samples", "Seconds" })
        EXPECT_NE(std::find(titles.begin(), titles.end(), expected), titles.end()) << expected;
    for (const std::string& title : titles)
        EXPECT_EQ(title.find_first_of("<>"), std::string::npos) << "a stray character in \"" << title << "\"";
}
