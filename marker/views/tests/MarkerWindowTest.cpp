// The marker window over a project's marker track: its rows, the buttons,
// in-place edits, the transport's locate, and one window per device.

#include "collect/CmText.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "engine/MDataNode.h"
#include "graphed/GAction.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UTextEdit.h"
#include "gui/grid/UColumn.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UMatrixView.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/values/UValue.h"
#include "gui/windows/UDesktop.h"
#include "marker/MMarkerTrackEvent.h"
#include "marker/views/PMarkerListDef.h"
#include "marker/views/PMarkerWindowFactory.h"
#include "marker/views/tests/MarkerViewsFixture.h"
#include "timeedit/PTimeScale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class MarkerWindowTest : public MarkerViewsTest {
protected:
    PMarkerWindow* open() {
        auto* window = dynamic_cast<PMarkerWindow*>(markers->openWindow(editor->getTimeScale()));
        if (window) window->show();
        settle();
        return window;
    }
    static std::string idCell(PMarkerWindow* window, int row) {
        char text[16] {};
        PMarkerListDef::idText(window->getListDef()->markerAt(row), text, sizeof text);
        return text;
    }
    int action(PMarkerWindow* window, const char* category, const char* name, bool query) {
        FSharedHolder<GAction> asked(new GAction(category, name));
        FMessage message(query ? GAction::canPerformMessage : GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, asked.get(), false);
        const int answer = window->handleMessage(&message);
        settle();
        return answer;
    }
    // Opens the cell's edit as a click does and commits the typed text.
    void typeInto(PMarkerWindow* window, int column, int row, const char* text) {
        URect cell;
        ASSERT_TRUE(window->getList()->getCellRect(column, row, cell));
        ASSERT_TRUE(window->getListDef()->cellClicked(nullptr, cell, column, row, false));
        auto* edit = dynamic_cast<UTextEdit*>(window->getList()->getEditControl());
        ASSERT_NE(edit, nullptr);
        if (column == PMarkerListDef::idColumn)
            edit->getValueObject()->userSetValue(std::atoi(text));
        else
            edit->getValueObject()->fromString(text);
        settle();
    }
    void press(PMarkerWindow* window, std::int32_t tag) {
        FSharedHolder<UValue> button(new UValue);
        button->setClient(window, tag);
        button->userSetValue(1);
        button->setClient(nullptr, 0);
        settle();
    }
};

TEST_F(MarkerWindowTest, LocatorRowsAreLetteredAndTheFirstAddedMarkerIsThree) {
    PMarkerWindow* window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getTitle(), "Marker - Song");
    ASSERT_EQ(window->getList()->getRowCount(), 2);
    EXPECT_EQ(idCell(window, 0), "L");
    EXPECT_EQ(idCell(window, 1), "R");
    EXPECT_FALSE(window->getRemoveButton()->isEnabled()) << "nothing removable is selected";
    EXPECT_EQ(action(window, "Transport", "Insert Marker", false), 1);
    ASSERT_EQ(window->getList()->getRowCount(), 3);
    EXPECT_EQ(idCell(window, 0), "3") << "at the transport position 0, before both locators";
}

TEST_F(MarkerWindowTest, TwoAddsAtOnePositionTakeTheLowestIdsAndTheSecondOpensItsDescription) {
    addMarker(1.0);
    addMarker(2.0);
    addMarker(3.0);
    dropMarker(3);
    dropMarker(4);
    settle();
    PMarkerWindow* window = open();
    const int undos = undoCount();
    window->addMarker();
    window->addMarker();
    EXPECT_EQ(undoCount(), undos + 2);
    ASSERT_NE(markers->findMarker(3), nullptr);
    ASSERT_NE(markers->findMarker(4), nullptr);
    EXPECT_EQ(markers->findMarker(3)->getStart(), 0.0);
    EXPECT_EQ(markers->findMarker(4)->getStart(), 0.0);
    const int row = window->getListDef()->getClickedRow();
    EXPECT_EQ(window->getListDef()->markerAt(row), markers->findMarker(4));
    EXPECT_TRUE(window->getList()->isRowSelected(row));
    EXPECT_NE(dynamic_cast<UTextEdit*>(window->getList()->getEditControl()), nullptr) << "the description edit";
    typeInto(window, PMarkerListDef::descriptionColumn, row, "Chorus");
    EXPECT_EQ(*markers->findMarker(4)->getName(), "Chorus");
}

TEST_F(MarkerWindowTest, MoveSkipsAPositionLockedMarker) {
    MMarkerEvent* locked = addMarker(1.0);
    MMarkerEvent* free = addMarker(2.0);
    locked->setFlag(MEvent::positionLockedFlag, true);
    PMarkerWindow* window = open();
    window->getList()->selectRow(0);
    window->getList()->selectRow(1);
    press(window, PMarkerWindow::moveTag);
    EXPECT_EQ(locked->getStart(), 1.0);
    EXPECT_EQ(free->getStart(), 0.0) << "to the transport position";
    // Its position can still be typed.
    const int row = 0;
    ASSERT_EQ(window->getListDef()->markerAt(row), free);
    URect cell;
    ASSERT_TRUE(window->getList()->getCellRect(PMarkerListDef::positionColumn, 1, cell));
    EXPECT_TRUE(window->getListDef()->cellClicked(nullptr, cell, PMarkerListDef::positionColumn, 1, false));
    EXPECT_NE(window->getList()->getEditControl(), nullptr);
}

TEST_F(MarkerWindowTest, AnIdTakenByAnEditableMarkerIsSwappedAndALocatorsIsRefused) {
    const struct {
        const char* typed;
        std::vector<std::int32_t> ids;  // in track order afterwards
        int undoSteps;
    } cases[] {
        { "4", { 4, 3, 1, 2 }, 1 },
        { "1", { 3, 4, 1, 2 }, 0 },
        { "7", { 7, 4, 1, 2 }, 1 },
    };
    addMarker(1.0);
    addMarker(2.0);
    PMarkerWindow* window = open();
    for (const auto& test : cases) {
        const int undos = undoCount();
        typeInto(window, PMarkerListDef::idColumn, 0, test.typed);
        EXPECT_EQ(idsInOrder(), test.ids) << test.typed;
        EXPECT_EQ(undoCount(), undos + test.undoSteps) << test.typed;
        root->getHistory()->undo();
        settle();
    }
}

TEST_F(MarkerWindowTest, InsertMarkerAskedAddsNothingAndLocatingMarksTheRowAtOrBefore) {
    addMarker(6.0);
    PMarkerWindow* window = open();
    EXPECT_EQ(action(window, "Transport", "Insert Marker", true), 1);
    EXPECT_EQ(window->getList()->getRowCount(), 3);
    EXPECT_EQ(window->getListDef()->getCurrentRow(), 0) << "at 0 s, before every marker";
    const struct {
        double seconds;
        int row;
    } cases[] { { 9.0, 2 }, { 1.0, 0 }, { 4.0, 0 }, { 6.0, 1 }, { 7.5, 1 }, { 8.0, 2 } };
    for (const auto& test : cases) {
        FMessage locate(PMarkerWindow::locateMessage);
        locate.addObjectAttribute(PMarkerWindow::timeAttribute, new TTime(seconds(test.seconds)), true);
        EXPECT_EQ(window->handleMessage(&locate), 1);
        EXPECT_EQ(window->getListDef()->getCurrentRow(), test.row) << test.seconds;
    }
}

TEST_F(MarkerWindowTest, ASecondOpenRaisesTheFirstAndColumnsSurviveReopening) {
    PMarkerWindow* window = open();
    EXPECT_EQ(open(), window);
    ASSERT_TRUE(window->getList()->getColumnList()->setWidth(PMarkerListDef::descriptionColumn, 150));
    window->close();
    settle();
    EXPECT_EQ(desktop->findWindow(PMarkerDevice::windowClass, markers), nullptr);
    PMarkerWindow* again = open();
    ASSERT_NE(again, nullptr);
    int left = 0;
    int right = 0;
    ASSERT_TRUE(again->getList()->getColumnList()->getColumnRange(PMarkerListDef::descriptionColumn, left, right));
    EXPECT_EQ(right - left, 150);
}

TEST_F(MarkerWindowTest, RemoveTakesTheSelectedMarkersAndLeavesTheLocators) {
    addMarker(1.0);
    addMarker(5.0);
    PMarkerWindow* window = open();
    for (int row = 0; row < window->getList()->getRowCount(); ++row) window->getList()->selectRow(row);
    settle();
    EXPECT_TRUE(window->getRemoveButton()->isEnabled());
    press(window, PMarkerWindow::removeTag);
    EXPECT_EQ(idsInOrder(), (std::vector<std::int32_t> { 1, 2 }));
    EXPECT_EQ(window->getList()->getRowCount(), 2);
    EXPECT_FALSE(window->getRemoveButton()->isEnabled());
}

TEST_F(MarkerWindowTest, TheLayoutFactoryKeepsTheWindowOfItsProjectOnly) {
    PMarkerWindow* window = open();
    FSharedHolder<PMarkerWindowFactory> factory(new PMarkerWindowFactory);
    FSharedHolder<MRoot> other(new MRoot("Other"));
    CmText key;
    EXPECT_TRUE(factory->describeWindow(window, key));
    EXPECT_EQ(key, PMarkerDevice::windowClass);
    EXPECT_TRUE(factory->matchesName("PMarkerWindow"));
    EXPECT_TRUE(factory->isInScope(window, root.get()));
    EXPECT_FALSE(factory->isInScope(window, other.get()));
    EXPECT_FALSE(factory->handlesWindow(editor));
    EXPECT_EQ(factory->createWindow(root.get()), window) << "the open one";
    EXPECT_EQ(factory->createWindow(other.get()), nullptr) << "no project window to open one";
    if (UWindowManager* manager = UWindowManager::getInstance()) manager->removeFactory(factory.get());
}

// A project read back whose marker track is not in its tree has the track's nodes outside
// the root, so the device knows no root; the project still owns its marker window, and a
// layout stores the window with that project and no other.
TEST_F(MarkerWindowTest, TheLayoutFactoryKeepsTheWindowOfAProjectWithoutItsMarkerTrackInTheTree) {
    FSharedHolder<MRoot> other(new MRoot("Other"));
    FSharedHolder<MRoot> third(new MRoot("Third"));
    auto* device = static_cast<PMarkerDevice*>(other->getMarkerDevice());
    UWindow* window = device->openWindow(editor->getTimeScale());
    ASSERT_NE(window, nullptr);
    device->getTrack()->getNode()->setRoot(nullptr);
    ASSERT_EQ(device->getRoot(), nullptr);
    FSharedHolder<PMarkerWindowFactory> factory(new PMarkerWindowFactory);
    EXPECT_TRUE(factory->isInScope(window, other.get()));
    EXPECT_FALSE(factory->isInScope(window, third.get()));
    if (UWindowManager* manager = UWindowManager::getInstance()) manager->removeFactory(factory.get());
    other.reset();
    settle();
}

// A window the desktop owns goes with its project, not after it.
TEST_F(MarkerWindowTest, AWindowClosesWithItsDevicesProject) {
    FSharedHolder<MRoot> other(new MRoot("Other"));
    auto* device = static_cast<PMarkerDevice*>(other->getMarkerDevice());
    UWindow* window = device->openWindow(editor->getTimeScale());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getOwnerWindow(), desktop);
    other.reset();
    settle();
    EXPECT_EQ(desktop->findWindow(PMarkerDevice::windowClass, nullptr), nullptr);
}

}  // namespace
