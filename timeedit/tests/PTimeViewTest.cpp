// The time view in a time editor on the headless window system: cursor
// moves, automatic selection, snapping, the vertical zoom commands, the
// range-selection keys and the cursor width setting.
#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "graphed/GAction.h"
#include "graphed/GEditor.h"
#include "gui/application/UKeyCode.h"
#include "gui/grid/UScale.h"
#include "testsupport/timeedit/TimeEditorFixture.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PTimeScale.h"
#include "transport/TTimeDomainValue.h"
#include "transport/TransportDevice.h"

#include <vector>

namespace {

// A view whose selection is a range over its rows.
class RangeView : public SpanView {
public:
    explicit RangeView(const URect& frame) : SpanView(frame, 100.0) { }
    GSelection* createSelection() override { return new PRangeSelection(this, getVerticalScale()); }
};

class PTimeViewTest : public TimeEditorTest {
protected:
    void SetUp() override {
        TimeEditorTest::SetUp();
        ASSERT_TRUE(editor->setVisibleRange(seconds(0.0), seconds(10.0), true));
        settle();
    }
    void TearDown() override {
        PTimeView::setAutoSelect(false);
        TimeEditorTest::TearDown();
    }
    int verticalZoom(std::int32_t id, const char* name) {
        FSharedHolder<GAction> probe(new GAction("Edit", name));
        FMessage message(id);
        message.addObjectAttribute(GAction::actionAttribute, probe.get(), false);
        return view->handleMessage(&message);
    }

    CmObject first;
    CmObject second;
};

TEST_F(PTimeViewTest, ACursorMoveWithoutRedrawOnlyStoresTheColumn) {
    view->setCursorVisible(true);
    view->events = { { &first, 1.0, 2.0 } };
    view->setViewerFlags(view->getViewerFlags() | PTimeView::autoSelectAllowedFlag);
    PTimeView::setAutoSelect(true);
    view->setCursorPosition(150, false);
    EXPECT_EQ(view->getCursorPosition(), 150);
    EXPECT_TRUE(view->getSelection()->isEmpty()) << "no automatic selection without redraw";
}

TEST_F(PTimeViewTest, TheCursorSelectsTheEventUnderItOnlyWhenAsked) {
    view->setCursorVisible(true);
    view->events = { { &first, 1.0, 2.0 }, { &second, 3.0, 4.0 } };
    view->setViewerFlags(view->getViewerFlags() | PTimeView::autoSelectAllowedFlag);
    ChangeWatcher watcher;
    view->getSelection()->addDependent(&watcher);
    view->setCursorPosition(150, true);
    EXPECT_TRUE(view->getSelection()->isEmpty()) << "the setting is off";
    PTimeView::setAutoSelect(true);
    view->setCursorPosition(151, true);
    EXPECT_TRUE(view->getSelection()->includes(&first));
    const std::size_t heard = watcher.heard.size();
    EXPECT_EQ(heard, 1u);
    view->setCursorPosition(160, true);
    EXPECT_EQ(watcher.heard.size(), heard) << "an event already selected is not selected again";
    view->setCursorPosition(350, true);
    EXPECT_TRUE(view->getSelection()->includes(&second));
    EXPECT_FALSE(view->getSelection()->includes(&first));
    view->getSelection()->removeDependent(&watcher);
}

TEST_F(PTimeViewTest, TimesSnapOnlyWithSnappingOn) {
    TTime time(seconds(3.7));
    EXPECT_TRUE(view->snapTime(time, 0, nullptr));
    EXPECT_DOUBLE_EQ(time.getValue(), 3.7);
    editor->getSnapValue()->setValue(1);
    EXPECT_TRUE(view->snapTime(time, 0, nullptr));
    EXPECT_DOUBLE_EQ(time.getValue(), 4.0) << "1000 ms without a snap selection";
    UPoint point(312, 47);
    view->constrainPoint(point, nullptr);
    EXPECT_EQ(point.x, 300);
    PTimeView plain(URect(0, 0, 50, 50), nullptr);
    EXPECT_FALSE(plain.fitWidthToTimeRange()) << "no time scale";
    plain.setTimeScale(editor->getTimeScale());
    EXPECT_FALSE(plain.fitWidthToTimeRange()) << "the base has no time range";
    TTime unsnapped(seconds(3.7));
    EXPECT_TRUE(plain.snapTime(unsnapped, 0, nullptr));
    EXPECT_DOUBLE_EQ(unsnapped.getValue(), 3.7) << "a view without editor does not snap";
}

TEST_F(PTimeViewTest, VerticalZoomNeedsAVerticalScale) {
    EXPECT_EQ(verticalZoom(GAction::canPerformMessage, "Zoom In Vertical"), -1);
    EXPECT_EQ(verticalZoom(GAction::submitMessage, "Zoom Out Vertical"), -1);
    FSharedHolder<UScale> rows(new UScale);
    rows->setMaximumFactor(4.0);
    view->setVerticalScale(rows.get());
    const float before = rows->getPositionValue()->getNormalized();
    EXPECT_EQ(verticalZoom(GAction::canPerformMessage, "Zoom In Vertical"), 1);
    EXPECT_FLOAT_EQ(rows->getPositionValue()->getNormalized(), before);
    EXPECT_EQ(verticalZoom(GAction::submitMessage, "Zoom In Vertical"), 1);
    EXPECT_NEAR(rows->getPositionValue()->getNormalized(), before + 0.05f, 1e-3);
    view->setVerticalScale(nullptr);
}

TEST_F(PTimeViewTest, ArrowKeysMoveARangeByRows) {
    FMessage down(GEditor::navigationMessage);
    down.addIntAttribute(GEditor::directionAttribute, UKeyCode::codeDown);
    FMessage up(GEditor::navigationMessage);
    up.addIntAttribute(GEditor::directionAttribute, UKeyCode::codeUp);
    EXPECT_EQ(view->handleMessage(&down), 0) << "the view's own selection is no range";

    FSharedHolder<UScale> rows(new UScale);
    rows->setCount(5);
    auto* ranged = new RangeView(URect(0, 0, 100, 100));
    ranged->setVerticalScale(rows.get());
    editor->installTimeView(ranged, URect(0, 300, viewportWidth + 4, 400), PTimeEditor::verticalBarInstall);
    auto* range = static_cast<PRangeSelection*>(ranged->getSelection());
    EXPECT_EQ(ranged->handleMessage(&down), 0) << "an empty range does not move";
    range->setRangeAndRows(seconds(1.0), seconds(2.0), 1, 2);
    EXPECT_EQ(ranged->handleMessage(&down), 1);
    EXPECT_EQ(range->getFirstRow(), 2);
    EXPECT_EQ(range->getLastRow(), 3);
    range->setRows(0, 0);
    EXPECT_EQ(ranged->handleMessage(&up), 1);
    EXPECT_EQ(range->getFirstRow(), 0) << "row 0 cannot move up";
    editor->removeTimeView(ranged);
    ranged->setVerticalScale(nullptr);
}

// A repaint goes through the view's own painting, so a view that paints more
// than the base (a lane with its range highlight) is repainted whole.
TEST_F(PTimeViewTest, ARepaintGoesThroughTheViewsOwnPainting) {
    class CountingView : public SpanView {
    public:
        explicit CountingView(const URect& frame) : SpanView(frame, 100.0) { }
        bool drawSubviews(const URect& updateRect) override {
            painted.push_back(updateRect);
            return SpanView::drawSubviews(updateRect);
        }
        std::vector<URect> painted;
    };
    auto* counting = new CountingView(URect(0, 0, 100, 100));
    editor->installTimeView(counting, URect(0, 300, viewportWidth + 4, 400), 0);
    settle();
    counting->painted.clear();
    ASSERT_TRUE(counting->redrawRect(URect(10, 10, 60, 40)));
    ASSERT_EQ(counting->painted.size(), 1u);
    EXPECT_EQ(counting->painted[0], URect(10, 10, 60, 40));
    editor->removeTimeView(counting);
}

TEST_F(PTimeViewTest, AWiderCursorInvalidatesEveryTimeView) {
    view->invalidations = 0;
    PTimeView::setCursorWidth(PTimeView::defaultCursorWidth);
    EXPECT_EQ(view->invalidations, 0) << "the same width repaints nothing";
    PTimeView::setCursorWidth(3);
    EXPECT_GT(view->invalidations, 0);
    PTimeView::setCursorWidth(9);
    EXPECT_EQ(PTimeView::getCursorWidth(), PTimeView::maxCursorWidth);
}

TEST_F(PTimeViewTest, TheScaleFollowsTheProjectFormatUnlessToldToKeepItOnce) {
    auto* device = new TransportDevice;
    auto* format = static_cast<TTimeDomainValue*>(device->getParameter(TransportDevice::tagDisplayFormat));
    ASSERT_NE(format, nullptr);
    auto* followed = new PTimeEditor(URect(0, 0, 300, 200), 0);
    PTimeScale* scale = followed->getTimeScale();
    format->userSetValue(TTimeDomain::samples);
    FDependencies::getGlobal()->flushDeferred(nullptr);
    EXPECT_EQ(scale->getDisplayDomain().getKind(), TTimeDomain::samples);
    scale->setFlag(PTimeScale::keepFormatFlag, true);
    format->userSetValue(TTimeDomain::seconds);
    FDependencies::getGlobal()->flushDeferred(nullptr);
    EXPECT_EQ(scale->getDisplayDomain().getKind(), TTimeDomain::samples);
    EXPECT_FALSE(scale->getFlags() & PTimeScale::keepFormatFlag);
    format->userSetValue(TTimeDomain::frames24);
    FDependencies::getGlobal()->flushDeferred(nullptr);
    EXPECT_EQ(scale->getDisplayDomain().getKind(), TTimeDomain::frames24);
    followed->destroy();
    device->release();
}

}  // namespace
