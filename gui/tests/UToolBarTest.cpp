// A tool bar in a resizable window: a tool the bar's width cannot hold is hidden whole, not cut
// at the bar's edge, and comes back when the window is widened; a tool its owner hid stays hidden.

#include "gui/views/UToolBar.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <array>

namespace {

class UToolBarTest : public WindowTest { };

bool shown(const UView* view) {
    return view->getFlags() & UView::Visible;
}

TEST_F(UToolBarTest, HidesTheToolsItsWidthCannotHoldAndShowsThemWhenWidened) {
    TestWindow* window = openWindow(URect(20, 20, 400, 200));
    auto* bar = new UToolBar(URect(0, 0, 100, 24), "Tools");
    bar->setAutosizeFlags(UView::AutosizeKeepLeft | UView::AutosizeFollowRight);
    window->addSubview(bar);
    std::array<UView*, 4> tools {};
    for (int index = 0; index < 4; ++index) {
        tools[index] = new RecordingView(URect(index * 40, 0, index * 40 + 40, 24), "tool");
        bar->addSubview(tools[index]);
    }
    pump();
    EXPECT_TRUE(shown(tools[0]) && shown(tools[1]));
    EXPECT_FALSE(shown(tools[2])) << "80-120 in a bar of 100";
    EXPECT_FALSE(shown(tools[3]));
    EXPECT_EQ(bar->getToolsOutOfRoom().size(), 2u);

    tools[1]->hide();
    UPoint size;
    window->getSize(size);
    window->setSize(UPoint(size.x + 30, size.y));
    pump();
    ASSERT_EQ(bar->getWidth(), 130);
    EXPECT_TRUE(shown(tools[2])) << "the bar holds 80-120 now";
    EXPECT_FALSE(shown(tools[3]));
    EXPECT_FALSE(shown(tools[1])) << "hidden by its owner, not for room";

    window->setSize(UPoint(size.x - 40, size.y));
    pump();
    ASSERT_EQ(bar->getWidth(), 60);
    EXPECT_TRUE(shown(tools[0]));
    EXPECT_FALSE(shown(tools[2]));
    bar->removeSubview(tools[3]);
    tools[3]->release();
    EXPECT_EQ(bar->getToolsOutOfRoom().size(), 1u) << "a tool taken off the bar is no longer kept";
}

}  // namespace
