// The fade curve views: the waveform weighted by the curve (with and without
// the dry one behind it, partial repaints at the same columns), the kind
// switch that swaps the curve for all who share it, and the shape buttons.

#include "audio/editors/fades/PClipInterpolatorView.h"
#include "audio/editors/fades/PFadeCurveEditor.h"
#include "audio/editors/fades/PFadeEditView.h"
#include "audio/editors/fades/PFadeShapes.h"
#include "audio/editors/fades/tests/FadeClipFixture.h"
#include "audio/tests/RecordingDevice.h"
#include "collect/CmIterator.h"
#include "collect/FSharedHolder.h"
#include "engine/MFramedSpline.h"
#include "engine/MLinearInterpolator.h"
#include "engine/MPoint.h"
#include "gui/controls/UControl.h"
#include "gui/controls/URadioGroup.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Another owner of the curve: hears what every sharer hears.
class Sharer : public CmObject {
public:
    explicit Sharer(MInterpolator* curve) : pointer(curve, this) { }
    ~Sharer() override { pointer.setPreset(nullptr); }
    void update(CmObject*, FChangeMessage message) override { heard.push_back(message); }
    MInterpolator* curve() const { return dynamic_cast<MInterpolator*>(pointer.getPreset()); }
    PPresetPointer pointer;
    std::vector<FChangeMessage> heard;
};

FSharedHolder<MInterpolator> rampIn() {
    FSharedHolder<MInterpolator> curve(new MLinearInterpolator());
    curve->addPoint(MPoint(0, 0));
    curve->addPoint(MPoint(30, 70));
    curve->addPoint(MPoint(100, 100));
    curve->updateBounds();
    curve->update();
    return curve;
}

std::vector<MPoint> pointsOf(const MInterpolator* curve) {
    std::vector<MPoint> points;
    for (int i = 0; i < curve->getPointCount(); ++i) points.push_back(*curve->getPoint(i));
    return points;
}

class FadeEditViewTest : public FadeClipFixture { };

TEST_F(FadeEditViewTest, TheWaveformGrowsWithTheCurveAndTheDryOneStaysBehindIt) {
    // A loud square wave: every column of the dry waveform reaches the same height.
    auto clip = clipWithPeaks(sox("square.wav", "-r 44100 -b 16 -c 1", "synth 44100s square 441 vol 0.9"));
    auto curve = rampIn();
    curve->clearPoints();
    curve->addPoint(MPoint(0, 0));
    curve->addPoint(MPoint(100, 100));
    curve->update();
    PClipInterpolatorView view(URect(0, 0, 100, 60), clip.get(), curve.get());
    RecordingCanvas canvas(120, 70);
    ASSERT_TRUE(view.drawWaveform(canvas.port, URect(0, 0, 100, 60), 0));
    const std::vector<std::uint8_t>& dry = view.getPeakCache();
    const std::vector<std::uint8_t>& weighted = view.getWeightedCache();
    ASSERT_EQ(weighted.size(), dry.size());
    for (std::size_t x = 0; x < 100; ++x) {
        const double g = x / 100.0;
        EXPECT_EQ(weighted[2 * x], static_cast<std::uint8_t>(dry[2 * x] * g)) << x;
        EXPECT_EQ(weighted[2 * x + 1], static_cast<std::uint8_t>(dry[2 * x + 1] * g)) << x;
    }
    EXPECT_EQ(weighted[0], 0) << "the fade-in starts from nothing";
    EXPECT_GT(weighted[2 * 99], 200);

    // Partial repaint with the dry waveform: both at the same screen columns.
    view.setShowDry(true);
    canvas.calls().clear();
    ASSERT_TRUE(view.drawWaveform(canvas.port, URect(40, 0, 50, 60), 0));
    std::vector<int> dryColumns;
    std::vector<int> weightedColumns;
    const DrawColor dryColour = canvas.calls().segments.front().color;
    for (const auto& segment : canvas.calls().segments)
        (segment.color == dryColour ? dryColumns : weightedColumns).push_back(segment.x1);
    EXPECT_EQ(dryColumns, weightedColumns);
    EXPECT_EQ(dryColumns.front(), 40);
    EXPECT_EQ(dryColumns.back(), 51) << "the update rectangle and the column after it";
    for (const auto& segment : canvas.calls().segments)
        if (segment.color != dryColour) {
            // The weighted column at x is the dry one scaled by x / 100: shorter.
            const auto dryOne =
                std::find_if(canvas.calls().segments.begin(), canvas.calls().segments.end(),
                             [&](const RecordedLine& s) { return s.color == dryColour && s.x1 == segment.x1; });
            ASSERT_NE(dryOne, canvas.calls().segments.end());
            EXPECT_LT(std::abs(segment.y2 - segment.y1), std::abs(dryOne->y2 - dryOne->y1));
        }
}

TEST_F(FadeEditViewTest, AViewWithoutClipDrawsTheCurveOverAnEmptyBackground) {
    auto curve = rampIn();
    PFadeEditView view(nullptr, curve.get(), PFadeEditView::fadeInKind, false);
    EXPECT_EQ(view.getCurveEditor()->getWidth() + 2 * MCurveView::frameInset, PFadeEditView::curveWidth);
    RecordingCanvas canvas(320, 120);
    EXPECT_FALSE(view.getCurveEditor()->getClipView()->drawWaveform(canvas.port, URect(0, 0, 300, 100), 1));
    EXPECT_TRUE(canvas.calls().segments.empty());
    EXPECT_EQ(view.getPresetView(), nullptr);
}

TEST_F(FadeEditViewTest, TheKindSwitchSwapsTheCurveForAllSharersKeepingPointsAndFrame) {
    auto curve = rampIn();
    curve->setRanges(-10, 90, 5, 55);
    const std::vector<MPoint> points = pointsOf(curve.get());
    PFadeEditView view(nullptr, curve.get(), PFadeEditView::fadeInKind, false);
    Sharer other(curve.get());
    EXPECT_EQ(view.getKindSwitch()->getSelection(), 1) << "a linear curve";

    view.setCurveKind(true);
    EXPECT_TRUE(other.heard.empty()) << "linear on a linear curve notifies nothing";
    EXPECT_EQ(other.curve(), curve.get());

    view.setCurveKind(false);
    auto* spline = dynamic_cast<MFramedSpline*>(other.curve());
    ASSERT_NE(spline, nullptr) << "every sharer holds the spline";
    EXPECT_EQ(view.getCurve(), spline);
    EXPECT_EQ(view.getCurveEditor()->getModel(), spline);
    EXPECT_EQ(view.getCurveEditor()->getClipView()->getCurve(), spline);
    EXPECT_EQ(view.getKindSwitch()->getSelection(), 0);
    auto samePointsAndFrame = [&](const MInterpolator* c) {
        const std::vector<MPoint> now = pointsOf(c);
        ASSERT_EQ(now.size(), points.size());
        for (std::size_t i = 0; i < now.size(); ++i) {
            EXPECT_EQ(now[i].x, points[i].x);
            EXPECT_EQ(now[i].y, points[i].y);
        }
        EXPECT_EQ(c->getMinX(), -10);
        EXPECT_EQ(c->getMaxX(), 90);
        EXPECT_EQ(c->getMinY(), 5);
        EXPECT_EQ(c->getMaxY(), 55);
    };
    samePointsAndFrame(spline);
    other.heard.clear();
    view.setCurveKind(false);
    EXPECT_TRUE(other.heard.empty()) << "spline on a spline curve notifies nothing";

    // Back through the switch's own value, as a click reports it.
    view.getKindSwitch()->getSelectionValue()->userSetValue(1);
    ASSERT_NE(dynamic_cast<MLinearInterpolator*>(other.curve()), nullptr);
    samePointsAndFrame(other.curve());
}

TEST_F(FadeEditViewTest, ShapeButtonsApplyWhenTheirValueTurnsTrue) {
    auto curve = rampIn();
    PFadeEditView view(nullptr, curve.get(), PFadeEditView::fadeOutKind, false);
    std::vector<UValue*> buttons;
    for (auto walk = view.createSubviewIterator(); !walk->isDone();)
        if (auto* control = dynamic_cast<UControl*>(walk->next());
            control && control->getValueObject() && control->getValueObject()->getTag() >= 1000)
            buttons.push_back(control->getValueObject());
    ASSERT_EQ(buttons.size(), 8U);
    const std::vector<MPoint> before = pointsOf(curve.get());
    buttons[PFadeShapes::lineShape]->setValue(0);
    view.update(buttons[PFadeShapes::lineShape], UValue::valueChanged);
    EXPECT_EQ(pointsOf(curve.get()).size(), before.size()) << "a value back to false applies nothing";
    buttons[PFadeShapes::lineShape]->setValue(1);
    view.update(buttons[PFadeShapes::lineShape], UValue::valueChanged);
    EXPECT_EQ(curve->getPointCount(), 3);
    EXPECT_NEAR(curve->getValue(25), 75, 1e-9) << "a fade out's shapes fall";

    PFadeEditView envelope(nullptr, curve.get(), PFadeEditView::envelopeKind, true);
    EXPECT_EQ(envelope.getCurveEditor()->getEndpointMode(), PFadeEditView::envelopeEndpointMode);
    ASSERT_NE(envelope.getPresetView(), nullptr);
}

}  // namespace
