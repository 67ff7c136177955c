// The edit history: the grid over a processor's two stacks, its marker moved
// by keys and by dragging, each move undoing or redoing the actions passed,
// and the dialog the Edit menu's History command runs.

#include "collect/CmArray.h"
#include "collect/FSharedHolder.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GActionStackDef.h"
#include "graphed/GActionStackDialog.h"
#include "graphed/GActionStackView.h"
#include "graphed/UStackView.h"
#include "graphed/tests/ActionRecorder.h"
#include "gui/grid/UMatrixClient.h"
#include "platform/win/Keys.h"
#include "testsupport/ColourContrast.h"
#include "testsupport/gui/WindowFixture.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

class GActionStackTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        processor.reset(new GActionProcessor);
        processor->setUpdateMenus(false, false);
        for (const char* title : { "A", "B", "C" }) {
            FSharedHolder<GAction> action(targetedAction(&target, title));
            processor->record(action.get());
        }
    }

    void TearDown() override {
        processor.reset();
        WindowTest::TearDown();
    }

    // A shown history dialog over the processor, the grid's cell area focused.
    GActionStackDialog* openDialog() {
        auto* dialog = new GActionStackDialog(processor.get());
        dialog->show();
        dialog->select();
        pump();
        return dialog;
    }

    void typeKeys(const std::vector<int>& keys) {
        std::int64_t at = 10 * ms;
        for (int key : keys) {
            backend->pressKey(key, 0, true, at);
            backend->releaseKey(key, true, at + 5 * ms);
            at += 20 * ms;
        }
        runFor(at + 20 * ms);
    }

    // The titles of the rows from the top.
    static std::vector<std::string> rowTitles(const GActionStackDef* def) {
        std::vector<std::string> titles;
        for (int row = 0; row < def->getRowCount(); ++row)
            titles.emplace_back(def->getActionAt(row)->getTitle().getChars());
        return titles;
    }

    ActionJournal actions;
    RecordingTarget target { "T", &actions };
    FSharedHolder<GActionProcessor> processor;
};

// The kinds of the journal's entries, "undo" or "redo": one target serves
// every action, so which action moved is read from the stacks instead.
std::vector<std::string> steps(const ActionJournal& journal) {
    std::vector<std::string> kinds;
    for (const std::string& entry : journal) kinds.push_back(entry.substr(0, entry.find(' ')));
    return kinds;
}

}  // namespace

TEST_F(GActionStackTest, TheNewestActionIsTheTopRowAndTheMarkerStartsAboveTheDoneOnes) {
    processor->undo();
    GActionStackDef def(processor.get());
    EXPECT_EQ(def.getRowCount(), 3);
    EXPECT_EQ(def.getMarker(), 0) << "one undone action above the line";
    EXPECT_EQ(rowTitles(&def), (std::vector<std::string> { "C", "B", "A" }));
}

TEST_F(GActionStackTest, MarkerKeysUndoAndRedoTheRowsTheyPass) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        int marker;
        int undone;
        std::vector<std::string> journal;
    };
    const std::vector<Case> cases {
        { "Down undoes the newest", { win::VK_DOWN }, 0, 1, { "undo" } },
        { "Up above the first row does nothing", { win::VK_UP }, -1, 0, {} },
        { "End undoes everything", { win::VK_END }, 2, 3, { "undo", "undo", "undo" } },
        { "Home after End redoes everything",
          { win::VK_END, win::VK_HOME },
          -1,
          0,
          { "undo", "undo", "undo", "redo", "redo", "redo" } },
        { "a short PgDown stops at the last row", { win::VK_NEXT }, 2, 3, { "undo", "undo", "undo" } },
        { "PgUp after two Downs redoes both",
          { win::VK_DOWN, win::VK_DOWN, win::VK_PRIOR },
          -1,
          0,
          { "undo", "undo", "redo", "redo" } },
        { "Down past the last row stays there", { win::VK_END, win::VK_DOWN }, 2, 3, { "undo", "undo", "undo" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GActionStackDialog* dialog = openDialog();
        const GActionStackDef* def = dialog->getStackView()->getDef();
        actions.clear();
        typeKeys(c.keys);
        EXPECT_EQ(def->getMarker(), c.marker);
        EXPECT_EQ(processor->getRedoCount(), c.undone);
        EXPECT_EQ(steps(actions), c.journal);
        EXPECT_EQ(rowTitles(def), (std::vector<std::string> { "C", "B", "A" })) << "rows keep their places";
        dialog->close();
        dialog->release();
        pump();
        while (processor->getRedoCount() > 0) processor->redo();
    }
}

TEST_F(GActionStackTest, EndUndoesNewestFirstAndHomeRedoesOldestFirst) {
    GActionStackDialog* dialog = openDialog();
    GActionStackDef* def = dialog->getStackView()->getDef();
    std::vector<std::string> order;
    def->moveTo(2);
    for (int i = 0; i < 3; ++i) order.emplace_back(processor->getRedoAt(i)->getTitle().getChars());
    EXPECT_EQ(order, (std::vector<std::string> { "A", "B", "C" })) << "A, undone last, is redone first";
    def->moveTo(-1);
    EXPECT_EQ(processor->getUndoAt(0)->getTitle(), "C");
    EXPECT_EQ(processor->getRedoCount(), 0);
    def->moveTo(40);
    EXPECT_EQ(def->getMarker(), 2) << "clamped";
    dialog->close();
    dialog->release();
}

TEST_F(GActionStackTest, DraggingTheMarkerUndoesAndRedoesLiveAndBackAgainAndAClickJumps) {
    GActionStackDialog* dialog = openDialog();
    UStackView* grid = dialog->getStackView()->getGrid();
    const GActionStackDef* def = dialog->getStackView()->getDef();
    const int row = grid->getRowHeight();
    ASSERT_GT(row, 4);
    const auto screen = [&](int y) {
        UPoint point(20, y);
        grid->getCellArea()->localToScreen(point);
        return win::Point { point.x, point.y };
    };
    actions.clear();
    // Pressed in the upper half of the first row (the marker stays above it),
    // dragged to the lower half of the last row, back to the upper half of the second.
    backend->moveMouse(screen(2), 10 * ms);
    backend->pressButton(win::MouseButton::left, 20 * ms);
    backend->moveMouse(screen(row + 2), 60 * ms);
    backend->moveMouse(screen(3 * row - 2), 100 * ms);
    backend->moveMouse(screen(row + 2), 140 * ms);
    backend->releaseButton(win::MouseButton::left, 180 * ms);
    runFor(250 * ms);
    EXPECT_EQ(steps(actions), (std::vector<std::string> { "undo", "undo", "undo", "redo", "redo" }));
    EXPECT_EQ(def->getMarker(), 0);
    EXPECT_EQ(processor->getRedoCount(), 1);
    EXPECT_EQ(processor->getRedoAt(0)->getTitle(), "C");
    EXPECT_EQ(rowTitles(def), (std::vector<std::string> { "C", "B", "A" })) << "rows keep their places";

    // A click alone: the lower half of the last row puts the marker below everything.
    actions.clear();
    backend->click(screen(3 * row - 2), win::MouseButton::left, 10 * ms);
    runFor(50 * ms);
    EXPECT_EQ(steps(actions), (std::vector<std::string> { "undo", "undo" }));
    EXPECT_EQ(def->getMarker(), 2);
    dialog->close();
    dialog->release();
}

TEST_F(GActionStackTest, TheHistoryCommandRunsTheDialogUntilOk) {
    backend->pressKey(win::VK_DOWN, 0, true, 50 * ms);
    backend->releaseKey(win::VK_DOWN, true, 60 * ms);
    backend->pressKey(win::VK_RETURN, '\r', false, 100 * ms);
    backend->releaseKey(win::VK_RETURN, false, 110 * ms);
    processor->showHistory();
    EXPECT_EQ(processor->getRedoCount(), 1) << "Down undid the newest action, OK closed the dialog";
    EXPECT_EQ(processor->getRedoAt(0)->getTitle(), "C");
}

// Done and undone rows both read on the list's ground: the darkest pixel of each title
// cell stands at least 4.5:1 from the cell's most common colour.
TEST_F(GActionStackTest, DoneAndUndoneRowsReadOnTheirGround) {
    processor->undo();
    FSharedHolder<GActionStackDialog> dialog(openDialog());
    CmArray clients;
    dialog->collectSubviewsOfClass("UMatrixClient", &clients);
    ASSERT_GT(clients.getCount(), 0);
    auto* client = static_cast<UMatrixClient*>(clients.at(0));
    for (int row = 0; row < 3; ++row) {
        URect cell;
        ASSERT_TRUE(client->getCellRect(0, row, cell)) << row;
        // Clear of the marker line along the cells next to it.
        cell.insetXY(2, 3);
        std::map<std::uint32_t, int> counts;
        for (int y = cell.top; y < cell.bottom; ++y)
            for (int x = cell.left; x < cell.right; ++x) {
                UPoint point(x, y);
                client->localToWindow(point);
                ++counts[clientPixelAt(dialog.get(), point.x, point.y) & 0xFFFFFF];
            }
        std::uint32_t ground = 0;
        int most = 0;
        for (const auto& [colour, count] : counts)
            if (count > most) {
                most = count;
                ground = colour;
            }
        double best = 1.0;
        for (const auto& entry : counts) best = std::max(best, testsupport::contrastRatio(entry.first, ground));
        EXPECT_GE(best, 4.5) << (row == 0 ? "the undone row" : "a done row") << " " << row;
    }
    dialog->close();
}
