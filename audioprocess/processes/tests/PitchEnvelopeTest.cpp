// The pitch shift's envelope page: reset, the semitone grid of the range, the
// selected point read as semitones and cents and written back, the curve kind,
// the value test, and the pass position reaching the page at the idle tick.

#include "audioprocess/PAudioProcessDialog.h"
#include "audioprocess/processes/PSkelvorithPitchProcess.h"
#include "audioprocess/processes/PSkelvorithPitchView.h"
#include "audioprocess/processes/PSkelvorithPitchView2.h"
#include "audioprocess/processes/SkCurveEditor.h"
#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "engine/MFramedSpline.h"
#include "engine/MLinearInterpolator.h"
#include "engine/MPoint.h"
#include "gui/application/UController.h"
#include "gui/controls/UIconSwitch.h"
#include "gui/controls/URadioGroup.h"
#include "gui/resources/UBitmap.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringListValue.h"
#include "program/texts/PStdString.h"

#include <gtest/gtest.h>

#include <string>

extern const UResModule tarvexProgramResourcesForProcesses;

namespace {

class PitchEnvelopeTest : public testing::Test {
protected:
    void SetUp() override {
        PStdString::startUp();
        process.reset(new PSkelvorithPitchProcess);
        process->setRange(16);
        process->setPage(PSkelvorithPitchProcess::envelopePage);
        view.reset(static_cast<PSkelvorithPitchView*>(process->createView(0)));
        page = view->getEnvelopePage();
    }
    // Selects the point at the index of the shared curve and moves it to y.
    void pointAt(int index, double y) {
        page->getEditor()->selectPoint(index);
        page->getEditor()->setSelectedPointY(y);
        page->readSelectedPoint();
    }

    FSharedHolder<PSkelvorithPitchProcess> process;
    FSharedHolder<PSkelvorithPitchView> view;
    PSkelvorithPitchView2* page { nullptr };
};

}  // namespace

TEST_F(PitchEnvelopeTest, ThePaneShowsTheEnvelopePageOfTheProcess) {
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(view->getPane()->getCurrent(), 1);
    EXPECT_EQ(page->getCurve(), process->getCurve()) << "one curve shared";
    EXPECT_EQ(page->getEditor()->getGridLineCount(), 31);
    EXPECT_EQ(page->getEditor()->getEndpointMode(), SkCurveEditor::endpointMode);
}

TEST_F(PitchEnvelopeTest, TheSelectedPointReadsAsSemitonesAndCents) {
    struct Case {
        double y;
        int range;
        int semitones;
        int cents;
    };
    for (const Case& c : { Case { 0.671875, 16, 5, 50 }, Case { 0.328125, 16, -5, -50 }, Case { 0.75, 16, 8, 0 },
                           Case { 0.75, 8, 4, 0 }, Case { 1.0, 1, 1, 0 } }) {
        page->getRangeValue()->userSetValue(c.range);
        pointAt(1, c.y);
        EXPECT_EQ(page->getTransposeValue()->getValue(), c.semitones) << c.y << " " << c.range;
        EXPECT_EQ(page->getCentsValue()->getValue(), c.cents) << c.y << " " << c.range;
    }
    EXPECT_EQ(process->getRange(), 1) << "taken at once";
    EXPECT_EQ(page->getEditor()->getGridLineCount(), 1) << "the middle line alone";
}

TEST_F(PitchEnvelopeTest, TransposeAndCentsWriteThePointClampedIntoTheCurve) {
    pointAt(1, 0.5);
    page->getTransposeValue()->userSetValue(16);
    page->getCentsValue()->userSetValue(99);
    EXPECT_DOUBLE_EQ(page->getEditor()->getSelectedPointY(), 1.0);
    page->getTransposeValue()->userSetValue(4);
    page->getCentsValue()->userSetValue(0);
    EXPECT_DOUBLE_EQ(page->getEditor()->getSelectedPointY(), (4.0 + 16.0) / 32.0);
    EXPECT_NEAR(process->envelopeRatio(0), 1.0, 1e-9) << "the first point stays where it was";
}

TEST_F(PitchEnvelopeTest, ResetAndCurveKindKeepThePointsAndRanges) {
    page->getResetButton()->userSetValue(1);
    ASSERT_EQ(page->getCurve()->getPointCount(), 2) << "linear: two points";
    page->getKindValue()->userSetValue(PSkelvorithPitchView2::splineKind);
    ASSERT_NE(dynamic_cast<MFramedSpline*>(process->getCurve()), nullptr) << "the process's curve switched too";
    EXPECT_EQ(page->getCurve(), process->getCurve());
    EXPECT_EQ(page->getCurve()->getPointCount(), 2) << "the points kept";
    EXPECT_DOUBLE_EQ(page->getCurve()->getMaxX(), 1.0);
    MInterpolator* spline = page->getCurve();
    page->getKindValue()->userSetValue(PSkelvorithPitchView2::splineKind);
    EXPECT_EQ(page->getCurve(), spline) << "the kind it has already changes nothing";
    page->getResetButton()->userSetValue(1);
    EXPECT_EQ(page->getCurve()->getPointCount(), 3) << "spline: three points";
}

TEST_F(PitchEnvelopeTest, TheValueTestTakesThisPagesModeAndTheIdleTickThePosition) {
    page->getQualityValue()->userSetValue(2);
    page->getAccuracyValue()->userSetValue(-3);
    FMessage test(PAudioProcessDialog::valueTestMessage);
    EXPECT_EQ(view->handleMessage(&test), 1);
    EXPECT_EQ(process->getQuality(), 2);
    EXPECT_EQ(process->getAccuracy(), -3);
    FMessage tick(UController::idleTickMessage);
    page->handleMessage(&tick);
    EXPECT_EQ(process->getPositionValue()->getValue(), 0);
}

// The start-up hook of the page's name loads the curve kind icons, the page puts them on its
// two kind buttons (spline first) with their tips, and a click on a button switches the curve.
TEST_F(PitchEnvelopeTest, TheKindButtonsShowTheHooksIconsAndSwitchTheCurve) {
    const UResModule* saved = UResLoader::getDefault()->getModule();
    UResLoader::getDefault()->setModule(&tarvexProgramResourcesForProcesses);
    ASSERT_TRUE(PSkelvorithPitchView2::loadIcons());
    UBitmap* spline = PSkelvorithPitchView2::kindIcon(PSkelvorithPitchView2::splineKind);
    UBitmap* linear = PSkelvorithPitchView2::kindIcon(PSkelvorithPitchView2::linearKind);
    ASSERT_TRUE(spline && linear);
    EXPECT_NE(spline, linear);
    EXPECT_GT(spline->getWidth(), 0);
    EXPECT_GT(linear->getHeight(), 0);

    FSharedHolder<PSkelvorithPitchView> shown(static_cast<PSkelvorithPitchView*>(process->createView(0)));
    PSkelvorithPitchView2* withIcons = shown->getEnvelopePage();
    URadioGroup* group = withIcons->getKindSwitch();
    ASSERT_NE(group, nullptr);
    auto* first = dynamic_cast<UIconSwitch*>(group->getControlAt(0));
    auto* second = dynamic_cast<UIconSwitch*>(group->getControlAt(1));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(group->getControlAt(2), nullptr);
    EXPECT_EQ(first->getIcon(), spline);
    EXPECT_EQ(second->getIcon(), linear);
    EXPECT_EQ(std::string(first->getTooltip().getChars()), "Spline Interpolation");
    EXPECT_EQ(std::string(second->getTooltip().getChars()), "Linear Interpolation");
    EXPECT_EQ(withIcons->getKindValue(), group->getSelectionValue()) << "the group's selection is the kind";
    EXPECT_EQ(group->getSelection(), PSkelvorithPitchView2::linearKind);

    // As when its dialog shows the page: the group follows its buttons from then on.
    group->didAppear(withIcons);
    FDependencies::getGlobal()->flushDeferred(nullptr);
    first->getValueObject()->userSetValue(first->getMax());
    FDependencies::getGlobal()->flushDeferred(nullptr);
    EXPECT_NE(dynamic_cast<MFramedSpline*>(process->getCurve()), nullptr) << "the spline button chose the spline";
    EXPECT_EQ(group->getSelection(), PSkelvorithPitchView2::splineKind);
    second->getValueObject()->userSetValue(second->getMax());
    FDependencies::getGlobal()->flushDeferred(nullptr);
    EXPECT_NE(dynamic_cast<MLinearInterpolator*>(process->getCurve()), nullptr);

    shown.reset();
    ASSERT_TRUE(PSkelvorithPitchView2::releaseIcons());
    EXPECT_EQ(PSkelvorithPitchView2::kindIcon(PSkelvorithPitchView2::linearKind), nullptr);
    UResLoader::getDefault()->setModule(saved);
}
