// The track header column of a project window: rows made by the registry and
// lined up with the lanes, the resize zone, double-click heights, heights of
// every track in one undo step, drop positions, keys and the context menu.

#include "testsupport/project/ArrangeWindowFixture.h"

#include "collect/FMessage.h"
#include "engine/MRoot.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GApplication.h"
#include "graphed/GCommandManager.h"
#include "graphed/GContextMenu.h"
#include "gui/application/UKeyCode.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "project/PTrackControlList.h"
#include "timeedit/PTrackControls.h"
#include "timeedit/PTrackList.h"
#include "timeedit/PTrackListEntry.h"
#include "timeedit/PTrackView.h"
#include "timeedit/PTrackViewList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class PTrackControlListTest : public ArrangeWindowTest {
protected:
    void SetUp() override {
        ArrangeWindowTest::SetUp();
        ASSERT_NE(openProject(), nullptr);
        for (int count = 0; count < 3; ++count) command("AddTrack", "Audio");
        column = window->getControlList();
        list = window->getTrackList();
    }
    PTrackControls* panel(int index) const { return column->panelOf(list->entryAt(index)); }
    std::vector<int> selected() const {
        std::vector<int> rows;
        for (int index = 0; index < list->countEntries(); ++index)
            if (list->entryAt(index)->isSelected()) rows.push_back(index);
        return rows;
    }
    std::vector<int> heights() const {
        std::vector<int> result;
        for (int index = 0; index < list->countEntries(); ++index) result.push_back(list->entryAt(index)->getHeight());
        return result;
    }
    // A double-click at a point of a panel, through the window system.
    void doubleClick(int index, int x, int y) {
        UPoint point(x, y);
        panel(index)->localToScreen(point);
        for (int click = 0; click < 2; ++click) {
            backend->moveMouse({ point.x, point.y });
            backend->pressButton(win::MouseButton::left, ms);
            backend->releaseButton(win::MouseButton::left, ms);
        }
        runFor(100 * ms);
        settle();
    }

    PTrackControlList* column { nullptr };
    PTrackList* list { nullptr };
};

TEST_F(PTrackControlListTest, EveryTrackHasAHeaderLinedUpWithItsLane) {
    ASSERT_EQ(column->countShownEntries(), 3);
    for (int index = 0; index < 3; ++index) {
        ASSERT_NE(panel(index), nullptr);
        EXPECT_EQ(panel(index)->getFrame().top, window->getTrackViewList()->laneAt(index)->getFrame().top) << index;
        EXPECT_EQ(panel(index)->getFrame().bottom, window->getTrackViewList()->laneAt(index)->getFrame().bottom)
            << index;
    }
    list->moveEntry(list->entryAt(2), 0);
    settle();
    EXPECT_EQ(panel(0)->getFrame().top, 0) << "the rows follow the list's order";
    EXPECT_LT(panel(0)->getFrame().top, panel(1)->getFrame().top);
}

TEST_F(PTrackControlListTest, TheResizeZoneIsTheLowestRowsFromSixPixelsIn) {
    PTrackControls* first = panel(0);
    const int h = first->getFrame().getHeight();
    const struct {
        int x;
        int y;
        bool inZone;
    } cases[] { { 5, h - 1, false }, { 6, h - 1, true }, { 6, h - 5, true }, { 6, h - 6, false }, { 6, h, false } };
    for (const auto& each : cases)
        EXPECT_EQ(PTrackControlList::isInResizeZone(first, UPoint(each.x, each.y)), each.inZone)
            << each.x << "," << each.y << " of " << h;
}

TEST_F(PTrackControlListTest, DoubleClickingTheLowerEdgeTogglesBetween35And87) {
    EXPECT_EQ(PTrackControlList::toggledHeight(35), 87);
    EXPECT_EQ(PTrackControlList::toggledHeight(87), 35);
    EXPECT_EQ(PTrackControlList::toggledHeight(50), 35);
    list->entryAt(1)->setHeight(35);
    list->layoutRows(true);
    settle();
    ASSERT_EQ(panel(1)->getFrame().getHeight(), 35);
    doubleClick(1, 20, 32);
    EXPECT_EQ(list->entryAt(1)->getHeight(), 87);
    EXPECT_EQ(selected(), std::vector<int> { 1 }) << "the resized track is selected";
    doubleClick(1, 20, 84);
    EXPECT_EQ(list->entryAt(1)->getHeight(), 35);
}

TEST_F(PTrackControlListTest, HeightsOfAllOrOfTheSelectedTracksAreOneUndoStep) {
    const std::vector<int> before = heights();
    list->entryAt(2)->setSelected(true);
    const int steps = undoCount();
    column->setTrackHeights(60, false);
    EXPECT_EQ(heights(), (std::vector<int> { before[0], before[1], 60 }));
    column->setTrackHeights(70, true);
    EXPECT_EQ(heights(), (std::vector<int> { 70, 70, 70 }));
    EXPECT_EQ(undoCount(), steps + 2);
    document->getRoot()->getHistory()->undo();
    settle();
    EXPECT_EQ(heights(), (std::vector<int> { before[0], before[1], 60 })) << "every track back in one step";
}

TEST_F(PTrackControlListTest, DropsAboveTheFirstAndBelowTheLastGoToTheEnds) {
    const int first = list->entryAt(0)->getHeight();
    EXPECT_EQ(column->dropIndexAt(-5), 0);
    EXPECT_EQ(column->dropIndexAt(column->getHeight() + 5), 2);
    EXPECT_EQ(column->dropIndexAt(first / 2), 0);
    EXPECT_EQ(column->dropIndexAt(first), 1) << "a shared edge belongs to the later track";
}

TEST_F(PTrackControlListTest, UpDownHomeAndEndMoveTheSelection) {
    const auto press = [&](int code, int modifiers = 0) {
        column->keyDown(UKeyCode(0, static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(modifiers)));
        settle();
    };
    press(PTrackControlList::upKey);
    EXPECT_EQ(selected(), std::vector<int> { 2 }) << "Up with nothing selected takes the last";
    press(PTrackControlList::downKey);
    EXPECT_EQ(selected(), std::vector<int> { 2 }) << "Down at the last keeps it alone";
    press(PTrackControlList::upKey);
    EXPECT_EQ(selected(), std::vector<int> { 1 });
    press(PTrackControlList::upKey, UKeyCode::shiftModifier);
    EXPECT_EQ(selected(), (std::vector<int> { 0, 1 })) << "Shift extends";
    press(PTrackControlList::endKey);
    EXPECT_EQ(selected(), std::vector<int> { 2 });
    press(PTrackControlList::homeKey);
    EXPECT_EQ(selected(), std::vector<int> { 0 });
    EXPECT_FALSE(column->keyDown(UKeyCode(0, PTrackControlList::downKey, UKeyCode::controlModifier)));
    EXPECT_EQ(selected(), std::vector<int> { 0 });
}

TEST_F(PTrackControlListTest, TheContextMenuOffersTheTrackKindsAndRemovingOnlyWhenPossible) {
    // Command items go through the editor application.
    auto* editorApplication = new GApplication;
    controller->setApplication(editorApplication);
    const auto titles = [&] {
        GContextMenu menu("Context", window);
        FMessage message(PTrackControlList::contextMenuMessage);
        message.addObjectAttribute(UContextMenu::contextMenuAttribute, &menu, false);
        column->handleMessage(&message);
        std::vector<std::string> texts;
        for (int index = 0; index < menu.getItemCount(); ++index)
            texts.emplace_back(menu.getMenu()->getItemAt(index)->getText().getChars());
        return texts;
    };
    const std::vector<std::string> kinds { "Add Audio Track", "Add MIDI Track", "Add Group Channel Track", "",
                                           "Add Multiple Tracks..." };
    std::vector<std::string> shown = titles();
    ASSERT_EQ(shown.size(), kinds.size());
    for (std::size_t index = 0; index < kinds.size(); ++index)
        if (!kinds[index].empty()) {
            EXPECT_EQ(shown[index], kinds[index]);
        }
    GCommandManager::getGlobal()->findOrAddCommand("Project", "Remove Track", nullptr);
    EXPECT_EQ(titles().size(), kinds.size()) << "nothing selected: no removing";
    list->entryAt(0)->setSelected(true);
    shown = titles();
    EXPECT_EQ(shown.back(), "Remove Selected Tracks");
    controller->setApplication(application);
    editorApplication->release();
}

// The headers cover their whole rows and the column's background the rest, so that the
// window erases nothing under them: whatever lay beneath, the window's picture is the same.
TEST_F(PTrackControlListTest, TheColumnPaintsEveryPixelOfItsAreaWhateverLayBeneath) {
    UView* clip = column->getSuperview();
    ASSERT_NE(clip, nullptr);
    URect area;
    ASSERT_TRUE(clip->getVisibleClientRect(area));
    UPoint offset;
    clip->getWindowOffset(offset);
    area.offset(offset.x, offset.y);
    ASSERT_GT(area.getHeight(), panel(2)->getFrame().bottom) << "room below the last row";
    const auto pictureOver = [&](std::uint32_t marker) {
        {
            UDrawPort port(window);
            port.setBrush(UBrush(UColor::fromRgb(marker)));
            port.fillRect(area);
        }
        window->invalidate();
        settle();
        return allPixelsOf(window);
    };
    const std::vector<std::uint32_t> overRed = pictureOver(0xC80000u);
    const std::vector<std::uint32_t> overBlue = pictureOver(0x0000C8u);
    ASSERT_EQ(overRed.size(), overBlue.size());
    int differing = 0;
    for (std::size_t i = 0; i < overRed.size(); ++i) differing += overRed[i] != overBlue[i] ? 1 : 0;
    EXPECT_EQ(differing, 0);
}
