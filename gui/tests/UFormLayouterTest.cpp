// The form layout cursor, rows and columns, and floating tool bars.

#include "gui/layouts/UFormLayouter.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextMeasure.h"
#include "gui/grid/UStringList.h"
#include "gui/views/ULabel.h"
#include "gui/views/URowColumn.h"
#include "gui/views/USeparator.h"
#include "gui/views/UToolBar.h"
#include "gui/windows/UPanel.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

namespace {

using FormLayoutTest = WindowTest;

TEST_F(FormLayoutTest, ThreeButtonsDistributedOverFourHundredSitAtFortyOneSixtyAndTwoEighty) {
    TestWindow* window = openWindow(URect(100, 100, 500, 300));
    UFormLayouter layout(window);
    layout.setAlignment(UFormLayouter::distributed);
    std::vector<URect> rects(3);
    layout.placeRow(80, rects);
    EXPECT_EQ(rects[0].left, 40);
    EXPECT_EQ(rects[1].left, 160);
    EXPECT_EQ(rects[2].left, 280);
    EXPECT_EQ(rects[2].right, 360);
}

TEST_F(FormLayoutTest, NextRectFollowsTheAlignment) {
    TestWindow* window = openWindow(URect(100, 100, 500, 300));
    UFormLayouter layout(window);
    const int s = layout.getSpacing();
    const int h = layout.getLineHeight();
    URect rect;
    layout.nextRect(50, rect);
    EXPECT_EQ(rect, URect(s, s, s + 50, s + h));
    EXPECT_EQ(layout.getX(), s + 50 + s);
    layout.setAlignment(UFormLayouter::right);
    layout.nextRect(50, rect);
    EXPECT_EQ(rect, URect(400 - s - 50, s, 400 - s, s + h));
    layout.setAlignment(UFormLayouter::centred);
    layout.nextRect(21, rect);
    EXPECT_EQ(rect.getWidth(), 20) << "the halves truncate";
    layout.newLine();
    EXPECT_EQ(layout.getY(), s + s + h);
}

TEST_F(FormLayoutTest, TheRemainingRectAfterPlacingAtTheBottomSpansDownToTheBottomControls) {
    TestWindow* window = openWindow(URect(100, 100, 500, 300));
    UFormLayouter layout(window);
    const int s = layout.getSpacing();
    layout.newLine();
    const int top = layout.getY();
    layout.placeAtBottom(22);
    URect remaining;
    layout.getRemainingRect(remaining);
    EXPECT_EQ(remaining, URect(s, top, 400 - s, 200 - s - 22 - s));
    layout.addButton("OK", 0, 0);
    EXPECT_EQ(window->getSubviewCount(), 1);
}

TEST(URowColumnLayout, MarginsFourAndSpacingEightGiveFiftySixByEighteenForTwoViews) {
    auto* row = new URowColumn(URect(0, 0, 0, 0), "row", URowColumn::layoutRow);
    row->setMarginsAndSpacing(4, 4, 8, 8);
    auto* first = new UView(URect(0, 0, 20, 10), nullptr);
    auto* second = new UView(URect(0, 0, 20, 10), nullptr);
    row->addSubview(first);
    row->addSubview(second);
    EXPECT_EQ(first->getFrame().left, 4);
    EXPECT_EQ(second->getFrame().left, 32);
    EXPECT_EQ(row->getFrame().getWidth(), 56);
    EXPECT_EQ(row->getFrame().getHeight(), 18);
    row->release();
}

TEST_F(FormLayoutTest, AToolBarFloatsOutIntoAPanelOnce) {
    TestWindow* window = openWindow(URect(100, 100, 500, 300));
    auto* bar = new UToolBar(URect(10, 10, 110, 40), "Tools");
    window->addSubview(bar);
    UPanel* panel = bar->floatAt(UPoint(300, 320));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(bar->getSuperview(), panel);
    EXPECT_EQ(bar->getFrame(), URect(0, 0, 100, 30));
    EXPECT_EQ(window->getSubviewCount(), 0);
    EXPECT_EQ(bar->floatAt(UPoint(0, 0)), nullptr);
}

TEST_F(FormLayoutTest, LabelsFitTheirTextAndAlignItLeftUnlessTheLineIsCentred) {
    TestWindow* window = openWindow(URect(100, 100, 500, 300));
    UFormLayouter layout(window);
    const int s = layout.getSpacing();
    const UScheme* scheme = window->getScheme();
    ASSERT_NE(scheme, nullptr);
    const int textWidth = measureTextWidth(scheme->getFont(UFormLayouter::labelFontIndex), "Tempo");
    ULabel* left = layout.addLabel("Tempo", 0);
    EXPECT_EQ(left->getSuperview(), window);
    EXPECT_EQ(left->getAlignment(), ULabel::alignLeft);
    EXPECT_EQ(left->getFrame().left, s);
    EXPECT_EQ(left->getFrame().top, s);
    EXPECT_EQ(left->getFrame().getWidth(), textWidth + ULabel::fitPadding);
    EXPECT_EQ(layout.getX(), s + textWidth + s) << "the cursor moves by the text's width";
    layout.newLine();
    layout.setAlignment(UFormLayouter::centred);
    ULabel* centred = layout.addLabel("Tempo", 0);
    EXPECT_EQ(centred->getAlignment(), 0u);
    EXPECT_NEAR((centred->getFrame().left + centred->getFrame().right) / 2.0, 200.0, 1.0);
}

TEST_F(FormLayoutTest, ASeparatorSitsHalfASpacingDownAcrossTheWholeAreaAndAStringListBelowIt) {
    TestWindow* window = openWindow(URect(100, 100, 500, 300));
    UFormLayouter layout(window);
    const int s = layout.getSpacing();
    const int half = s / 2;
    USeparator* separator = layout.addSeparator();
    EXPECT_EQ(separator->getSuperview(), window);
    EXPECT_EQ(separator->getFrame(), URect(0, s + half, 400, s + 2 * half));
    const int listTop = s + half + s + half;
    EXPECT_EQ(layout.getY(), listTop);
    UStringList* list = layout.addStringList(100);
    EXPECT_EQ(list->getSuperview(), window);
    EXPECT_EQ(list->getFrame().left, s);
    EXPECT_EQ(list->getFrame().right, 400 - s);
    EXPECT_EQ(list->getFrame().top, listTop);
    EXPECT_LE(list->getFrame().getHeight(), 100) << "shortened to whole rows at most";
    EXPECT_EQ(layout.getY(), listTop + 100 + s);
    list->addString("one");
    list->addString("two");
    list->setSelection(1);
    EXPECT_EQ(list->getSelection(), 1);
}

}  // namespace
