#include "gui/views/URowColumn.h"
#include "collect/CmLinkedList.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

namespace {

UView* sized(int width, int height) {
    return new UView(URect(0, 0, width, height), nullptr);
}

}  // namespace

TEST(URowColumn, ARowPlacesItsViewsAfterTheMarginWithSpacingAndFitsThem) {
    auto* row = new URowColumn(URect(50, 60, 50, 60), "row", URowColumn::layoutRow);
    row->setMarginsAndSpacing(4, 2, 3, 0);
    UView* first = sized(10, 20);
    UView* second = sized(30, 10);
    row->addSubview(first);
    row->addSubview(second);
    EXPECT_EQ(first->getFrame(), URect(4, 2, 14, 22));
    EXPECT_EQ(second->getFrame(), URect(17, 2, 47, 12));
    EXPECT_EQ(row->getFrame(), URect(50, 60, 50 + 51, 60 + 24));
    // Removing closes the gap at once.
    row->removeSubview(first);
    EXPECT_EQ(second->getFrame(), URect(4, 2, 34, 12));
    EXPECT_EQ(row->getFrame().getWidth(), 38);
    first->release();
    row->release();
}

// While suspended, views join where they are and the row keeps its size; resumed, one
// layout lines them all up.
TEST(URowColumn, ASuspendedRowLaysOutOnlyWhenAskedAfterResuming) {
    auto* row = new URowColumn(URect(0, 0, 5, 5), "row", URowColumn::layoutRow);
    row->setLayoutSuspended(true);
    UView* first = new UView(URect(100, 100, 110, 120), nullptr);
    UView* second = new UView(URect(200, 50, 230, 60), nullptr);
    row->addSubview(first);
    row->insertViewAt(second, 0);
    EXPECT_EQ(first->getFrame(), URect(100, 100, 110, 120));
    EXPECT_EQ(second->getFrame(), URect(200, 50, 230, 60));
    EXPECT_EQ(row->getFrame(), URect(0, 0, 5, 5));
    row->setLayoutSuspended(false);
    EXPECT_EQ(row->getFrame(), URect(0, 0, 5, 5)) << "resuming alone lays nothing out";
    row->layout();
    EXPECT_EQ(second->getFrame(), URect(0, 0, 30, 10));
    EXPECT_EQ(first->getFrame(), URect(30, 0, 40, 20));
    EXPECT_EQ(row->getFrame(), URect(0, 0, 40, 20));
    row->release();
}

TEST(URowColumn, AColumnStacksItsViewsAndSpacingSetsBothMarginsAndGaps) {
    auto* column = new URowColumn(URect(0, 0, 0, 0), "column", 0);
    column->addSubview(sized(40, 10));
    column->addSubview(sized(20, 15));
    column->setSpacing(5, 6);
    const CmLinkedList* views = column->getSubviews();
    EXPECT_EQ(static_cast<UView*>(views->at(0))->getFrame(), URect(5, 6, 45, 16));
    EXPECT_EQ(static_cast<UView*>(views->at(1))->getFrame(), URect(5, 22, 25, 37));
    EXPECT_EQ(column->getFrame(), URect(0, 0, 5 + 45, 6 + 37));
    column->release();
}

TEST(URowColumn, InsertingPlacesTheViewOrLeavesItAtTheEnd) {
    auto* row = new URowColumn(URect(0, 0, 0, 0), "row", URowColumn::layoutRow);
    UView* a = sized(10, 10);
    UView* b = sized(20, 10);
    row->addSubview(a);
    row->addSubview(b);
    UView* atStart = sized(5, 10);
    row->insertViewAt(atStart, 0);
    EXPECT_EQ(row->getFirstSubview(), atStart);
    EXPECT_EQ(a->getFrame().left, 5);
    UView* pastEnd = sized(7, 10);
    row->insertViewAt(pastEnd, 9);
    EXPECT_EQ(row->getLastSubview(), pastEnd);
    UView* atLast = sized(3, 10);
    row->insertViewAt(atLast, 4);
    EXPECT_EQ(row->getLastSubview(), atLast) << "an index at the end leaves the view there";
    UView* beforeB = sized(4, 10);
    row->insertViewBefore(beforeB, b);
    EXPECT_EQ(row->getNextSubview(beforeB), b);
    EXPECT_EQ(b->getFrame().left, 5 + 10 + 4);
    EXPECT_EQ(row->getFrame().getWidth(), 5 + 10 + 4 + 20 + 7 + 3);
    row->release();
}

class URowColumnInWindow : public WindowTest { };

TEST_F(URowColumnInWindow, ItsSuperviewPlacesItAndItsBackgroundIsTheSchemeElement) {
    auto* window = openWindow(URect(100, 100, 400, 300));
    auto* container = new RecordingView(URect(0, 0, 300, 200), "container");
    window->addSubview(container);
    auto* row = new URowColumn(URect(10, 10, 10, 10), "row", URowColumn::layoutRow | URowColumn::layoutDrawBackground);
    container->addSubview(row);
    row->setSpacing(2, 2);
    row->addSubview(sized(20, 20));
    pump();
    EXPECT_EQ(row->getFrame(), URect(10, 10, 10 + 2 + 22, 10 + 2 + 22));
    EXPECT_FALSE(container->invalidated.empty()) << "placed through the superview with invalidation";
    // The etched frame of the background runs along the row's edge.
    auto pixel = [&](int x, int y) { return pixelAt(window, x, y); };
    EXPECT_NE(pixel(10, 10), pixel(100, 150));
    EXPECT_EQ(pixel(60, 60), pixel(100, 150));
}
