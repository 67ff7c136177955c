// The range selection over the rows of a time view: its state, the rows,
// the pixels it maps to, its drawing and its listeners.
#include "timeedit/PRangeSelection.h"
#include "collect/CmArray.h"
#include "collect/CmLinkedList.h"
#include "collect/FSharedHolder.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/grid/UScale.h"
#include "gui/tests/TestCanvas.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTimeView.h"
#include "timeedit/tests/TestTimes.h"
#include "transport/TGTransport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace {

class CountingListener : public CmObject {
public:
    void update(CmObject*, FChangeMessage message) override {
        heard.push_back(message);
        if (onUpdate) onUpdate();
    }
    std::vector<FChangeMessage> heard;
    std::function<void()> onUpdate;
};

// A view 200 pixels wide at 0.1 s per pixel with six 20-pixel rows.
class PRangeSelectionTest : public testing::Test {
protected:
    PRangeSelectionTest()
        : scale(new PTimeScale), rows(new UScale), view(new PTimeView(URect(0, 0, 200, 120), nullptr)) {
        scale->setZoom(0.1);
        view->setTimeScale(scale.get());
        rows->setCount(6);
        view->setVerticalScale(rows.get());
        range.reset(new PRangeSelection(view.get(), rows.get()));
    }

    TGTransport transport;
    FSharedHolder<PTimeScale> scale;
    FSharedHolder<UScale> rows;
    FSharedHolder<PTimeView> view;
    FSharedHolder<PRangeSelection> range;
};

TEST_F(PRangeSelectionTest, TheCountIsTheRangeStateNotTheEvents) {
    const struct {
        double first;
        double second;
        int count;
    } cases[] { { 0.0, 0.0, 0 }, { 2.0, 2.0, 1 }, { 3.0, 1.0, 2 }, { 0.0, 1.0, 2 } };
    for (const auto& c : cases) {
        range->setRange(seconds(c.first), seconds(c.second));
        EXPECT_EQ(range->getCount(), c.count) << c.first << ".." << c.second;
        EXPECT_TRUE(range->getStart().isLessOrEqual(range->getEnd()));
    }
    EXPECT_EQ(range->getKind(), GSelection::rangeKind);
    EXPECT_FALSE(range->add(view.get())) << "a range is no list";
}

// A range that collects no objects has no iterator to give; the container's own walks must
// take it for no elements, though its count is the range's state.
TEST_F(PRangeSelectionTest, ARangeThatCollectsNoObjectsAnswersAsAnEmptyContainer) {
    range->setRange(seconds(1.0), seconds(3.0));
    ASSERT_EQ(range->getCount(), PRangeSelection::spanRange);
    EXPECT_FALSE(range->includes(view.get()));
    EXPECT_EQ(range->find(view.get()), nullptr);
    EXPECT_EQ(range->at(0), nullptr);
    EXPECT_EQ(range->occurrencesOf(view.get()), 0);
    EXPECT_EQ(range->indexOf(view.get()), -1);
    const std::unique_ptr<CmLinkedList> equal(range->collectEqual(view.get()));
    ASSERT_NE(equal, nullptr);
    EXPECT_TRUE(equal->isEmpty());
    CmArray copy;
    copy.addAllFrom(range.get());
    EXPECT_TRUE(copy.isEmpty());
}

TEST_F(PRangeSelectionTest, SettersKeepStartBeforeEnd) {
    range->setRange(seconds(2.0), seconds(5.0));
    range->setEnd(seconds(1.0));
    EXPECT_DOUBLE_EQ(range->getStart().getValue(), 1.0);
    EXPECT_EQ(range->getCount(), 1);
    range->setStart(seconds(4.0));
    EXPECT_DOUBLE_EQ(range->getEnd().getValue(), 4.0);
    range->extendRange(seconds(3.0), seconds(6.0));
    EXPECT_DOUBLE_EQ(range->getStart().getValue(), 3.0);
    EXPECT_DOUBLE_EQ(range->getEnd().getValue(), 6.0);
    range->setPixelRange(-30, 500);
    EXPECT_DOUBLE_EQ(range->getStart().getValue(), 0.0) << "pixels clamp to the view";
    EXPECT_DOUBLE_EQ(range->getEnd().getValue(), 20.0);
    range->setPixelRange(150, 50);
    EXPECT_DOUBLE_EQ(range->getStart().getValue(), 5.0);
    EXPECT_DOUBLE_EQ(range->getEnd().getValue(), 15.0);
    range->setEndPixel(500);
    EXPECT_DOUBLE_EQ(range->getEnd().getValue(), 20.0);
}

TEST_F(PRangeSelectionTest, RemoveAllKeepsTheTimesAndNotifiesOnlyWhenNotEmpty) {
    CountingListener listener;
    PRangeSelection::addListener(range.get(), &listener);
    range->removeAll();
    EXPECT_TRUE(listener.heard.empty());
    range->setRange(seconds(1.0), seconds(2.0));
    range->removeAll();
    EXPECT_EQ(listener.heard.size(), 2u);
    EXPECT_EQ(range->getCount(), 0);
    EXPECT_DOUBLE_EQ(range->getStart().getValue(), 1.0);
    PRangeSelection::removeListener(range.get(), &listener);
}

TEST_F(PRangeSelectionTest, RowsShiftWithinTheLayout) {
    range->setRows(0, 0);
    EXPECT_FALSE(range->shiftRows(-1));
    EXPECT_EQ(range->getFirstRow(), 0);
    range->selectRowSpan(2, 2);
    range->selectRow(4);
    EXPECT_TRUE(range->shiftRows(1));
    EXPECT_TRUE(range->isRowSelected(3));
    EXPECT_TRUE(range->isRowSelected(5));
    EXPECT_FALSE(range->isRowSelected(4));
    EXPECT_FALSE(range->shiftRows(1)) << "the last row is selected";
    EXPECT_TRUE(range->shiftRows(0));
    range->setFlag(PRangeSelection::allRowsFlag, true);
    EXPECT_EQ(range->getFirstRow(), 0);
    EXPECT_EQ(range->getLastRow(), 5);
    range->setRange(seconds(1.0), seconds(2.0));
    URect rect;
    EXPECT_TRUE(range->getRect(rect));
    EXPECT_TRUE(rect.equals(URect(10, 0, 20, 120))) << "all rows span the view";
}

TEST_F(PRangeSelectionTest, SeparateRowsDrawSeparateRectangles) {
    range->selectRowSpan(1, 2);
    range->selectRow(4);
    range->setRange(seconds(1.0), seconds(3.0));
    EXPECT_FALSE(range->areRowsContiguous());
    range->setFlag(PRangeSelection::shownFlag, true);
    TestCanvas canvas(200, 120);
    UDrawPort port(canvas.device, UPoint(0, 0), URect(0, 0, 200, 120));
    range->draw(port, URect(0, 0, 200, 120), UColor::fromRgb(0x000000));
    std::set<int> lines;
    for (const auto& [x, y] : canvas.other()) {
        EXPECT_TRUE(x >= 10 && x < 30) << x;
        lines.insert(y);
    }
    std::set<int> expected;
    for (int y = 20; y < 60; ++y) expected.insert(y);
    for (int y = 80; y < 100; ++y) expected.insert(y);
    EXPECT_EQ(lines, expected);
    range->setRows(1, 2);
    EXPECT_EQ(range->getTopPixel(), 20);
    EXPECT_EQ(range->getBottomPixel(), 60);
}

TEST_F(PRangeSelectionTest, APointRangeIsOnePixelWide) {
    range->setRange(seconds(2.0), seconds(2.0));
    range->setFlag(PRangeSelection::shownFlag, true);
    range->setFlag(PRangeSelection::allRowsFlag, true);
    TestCanvas canvas(200, 120);
    UDrawPort port(canvas.device, UPoint(0, 0), URect(0, 0, 200, 120));
    range->draw(port, URect(0, 0, 200, 120), UColor::fromRgb(0x000000));
    EXPECT_EQ(canvas.row(5), (Pixels { { 20, 5 } }));
    URect rect;
    view->getSelectionRect(range.get(), rect);
    EXPECT_EQ(rect.getWidth(), 1) << "a point range is one pixel wide on screen";
}

TEST_F(PRangeSelectionTest, ListenersAreCalledPerRegistrationAndMayLeaveWhileCalled) {
    CountingListener twice;
    PRangeSelection::addListener(range.get(), &twice);
    PRangeSelection::addListener(range.get(), &twice);
    range->setRange(seconds(1.0), seconds(2.0));
    EXPECT_EQ(twice.heard.size(), 2u);
    PRangeSelection::removeListener(range.get(), &twice);
    range->setRange(seconds(1.0), seconds(3.0));
    EXPECT_EQ(twice.heard.size(), 3u);
    PRangeSelection::removeListener(range.get(), &twice);

    CountingListener leaving;
    CountingListener removed;
    leaving.onUpdate = [&] {
        PRangeSelection::removeListener(range.get(), &leaving);
        PRangeSelection::removeListener(range.get(), &removed);
    };
    PRangeSelection::addListener(range.get(), &leaving);
    PRangeSelection::addListener(range.get(), &removed);
    range->setRange(seconds(2.0), seconds(3.0));
    EXPECT_EQ(leaving.heard.size(), 1u);
    EXPECT_TRUE(removed.heard.empty()) << "a listener removed during the walk is not called";
    range->setFlag(PRangeSelection::quietFlag, true);
    PRangeSelection::addListener(range.get(), &removed);
    range->setRange(seconds(2.0), seconds(4.0));
    EXPECT_TRUE(removed.heard.empty()) << "quiet";
    PRangeSelection::removeListener(range.get(), &removed);
}

TEST_F(PRangeSelectionTest, ListenersStillHearWhileNotificationIsOff) {
    CountingListener listener;
    CountingListener dependent;
    PRangeSelection::addListener(range.get(), &listener);
    range->addDependent(&dependent);
    range->setNotify(false);
    range->setRange(seconds(1.0), seconds(2.0));
    EXPECT_EQ(listener.heard.size(), 1u);
    EXPECT_TRUE(dependent.heard.empty());
    range->setNotify(true);
    EXPECT_EQ(dependent.heard.size(), 1u) << "one notice with the final state";
    range->removeDependent(&dependent);
    PRangeSelection::removeListener(range.get(), &listener);
}

}  // namespace
