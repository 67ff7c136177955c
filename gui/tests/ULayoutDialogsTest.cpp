// The layout dialogs on the headless backend: the naming dialog run by the
// window manager with typed names, check boxes, Return and Escape, and the
// organising panel with its grid, buttons, cell clicks, keys and settings.

#include "testsupport/gui/WindowFixture.h"

#include "gui/controls/UCheckBox.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/controls/UTextEdit.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextMeasure.h"
#include "gui/grid/UColumn.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UMatrixClient.h"
#include "gui/grid/UMatrixView.h"
#include "gui/layouts/UNewLayoutDialog.h"
#include "gui/layouts/UWindowLayout.h"
#include "gui/layouts/UWindowLayoutListDef.h"
#include "gui/layouts/UWindowLayoutSet.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/layouts/UWindowManagerPanel.h"
#include "gui/values/UStringValue.h"
#include "gui/views/UFrame.h"
#include "platform/win/Controls.h"
#include "platform/win/Keys.h"
#include "platform/win/Messages.h"

#include <string>
#include <vector>

namespace {

// Every view of a kind under a view, depth first.
template <typename View>
void collect(UView* root, const char* className, std::vector<View*>& found) {
    for (UView* view = root->getFirstSubview(); view; view = root->getNextSubview(view)) {
        if (view->isKindOf(className)) found.push_back(static_cast<View*>(view));
        collect(view, className, found);
    }
}

template <typename View>
std::vector<View*> viewsOf(UView* root, const char* className) {
    std::vector<View*> found;
    collect(root, className, found);
    return found;
}

}  // namespace

class LayoutDialogTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        manager = UWindowManager::getInstance();
    }
    void TearDown() override {
        desktop->closeAllWindows();
        pump();
        if (documentOpen) manager->ownerClosed(&document);
        UWindowManager::destroyInstance();
        WindowTest::TearDown();
    }

    // The three options of the editors; Track Height is off by default.
    void registerOptions() {
        manager->registerLayoutOption(UWindowManager::zoomOption, true);
        manager->registerLayoutOption(UWindowManager::positionOption, true);
        manager->registerLayoutOption(UWindowManager::trackHeightOption, false);
    }
    // A document becomes the current owner: its set gets "Layout 1".
    void openDocument() {
        manager->setCurrentOwner(&document, &set, true);
        documentOpen = true;
    }

    void typeKey(int virtualKey, char32_t character, std::int64_t delay) {
        backend->pressKey(virtualKey, character, false, delay);
        backend->releaseKey(virtualKey, false, delay + 1 * ms);
    }
    // Letters and blanks, one key every 10 ms from the delay on; answers the next free delay.
    std::int64_t typeText(const std::string& text, std::int64_t delay) {
        for (char c : text) {
            const int key = c == ' ' ? win::VK_SPACE : (c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
            typeKey(key, static_cast<char32_t>(c), delay);
            delay += 10 * ms;
        }
        return delay;
    }
    // Clears the field's selected text.
    std::int64_t typeDelete(std::int64_t delay) {
        typeKey(win::VK_DELETE, 0, delay);
        return delay + 10 * ms;
    }
    static UPoint centerOnScreen(const UView* view) {
        UPoint center(view->getWidth() / 2, view->getHeight() / 2);
        view->localToScreen(center);
        return center;
    }
    // Where the check boxes of a document layout's naming dialog lie on the
    // screen (inside each box), from a dialog shown and put away again: the
    // dialog the manager runs comes up at the same place.
    std::vector<UPoint> checkBoxPoints() {
        UWindowLayout probe;
        auto* dialog = new UNewLayoutDialog(&probe);
        dialog->show();
        pump();
        std::vector<UPoint> points;
        for (UCheckBox* box : viewsOf<UCheckBox>(dialog, "UCheckBox")) {
            UPoint inside(5, box->getHeight() / 2);
            points.push_back(box->localToScreen(inside));
        }
        dialog->hide();
        dialog->release();
        pump();
        return points;
    }
    // An interactive new layout with the input scheduled before; an Escape
    // long after ends a dialog that the input failed to end.
    int runNamingDialog() {
        typeKey(win::VK_ESCAPE, 27, 10000 * ms);
        return manager->newLayout(true);
    }
    void clickLater(const UPoint& screenPoint, std::int64_t delay) {
        backend->click({ screenPoint.x, screenPoint.y }, win::MouseButton::left, delay);
    }

    UWindowManager* manager { nullptr };
    CmObject document;
    UWindowLayoutSet set;
    bool documentOpen { false };
};

// ---- The naming dialog -------------------------------------------------------------------

TEST_F(LayoutDialogTest, TheNamingDialogShowsTheNameAndACheckBoxPerOptionOnlyForDocumentLayouts) {
    struct Case {
        const char* what;
        bool options;
        bool global;
        std::vector<std::string> boxes;
    };
    const Case cases[] {
        { "a document layout with options", true, false, { "Zoom", "Position", "Track Height" } },
        { "a global layout", true, true, {} },
        { "no options registered", false, false, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UWindowManager::destroyInstance();
        manager = UWindowManager::getInstance();
        if (c.options) registerOptions();
        UWindowLayout layout;
        layout.setName("Layout 4");
        layout.setFlag(UWindowLayout::globalFlag, c.global);
        layout.copyOptionDefaults();
        auto* dialog = new UNewLayoutDialog(&layout);
        EXPECT_EQ(dialog->getTitle(), "New Window Layout");
        UTextEdit* name = dialog->getNameField();
        ASSERT_NE(name, nullptr);
        CmText shown;
        name->getText(shown);
        EXPECT_STREQ(shown.getChars(), "Layout 4");
        EXPECT_EQ(name->getTitle(), "Layout Name");
        EXPECT_EQ(name->getIndent(), UNewLayoutDialog::nameLabelWidth);
        EXPECT_EQ(name->getAlignment(), UTextDisplay::alignLeft);
        EXPECT_EQ(dialog->getFocusView(), name);
        const std::vector<UFrame*> frames = viewsOf<UFrame>(dialog, "UFrame");
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0]->getStyle(), UFrame::groupStyle);
        const std::vector<UCheckBox*> boxes = viewsOf<UCheckBox>(dialog, "UCheckBox");
        ASSERT_EQ(boxes.size(), c.boxes.size());
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i]->getTitle(), c.boxes[i].c_str());
            EXPECT_EQ(boxes[i]->getValueObject()->getTag(), UNewLayoutDialog::firstOptionTag + static_cast<int>(i));
            EXPECT_EQ(boxes[i]->isChecked(), layout.includesOption(static_cast<int>(i)));
            EXPECT_LT(boxes[i]->getFrame().bottom, frames[0]->getHeight()) << "inside the frame";
        }
        // The rows push the buttons down: they stay below the frame.
        const std::vector<UTextButton*> buttons = viewsOf<UTextButton>(dialog, "UTextButton");
        ASSERT_EQ(buttons.size(), 2u);
        EXPECT_GT(buttons[0]->getFrame().top, frames[0]->getFrame().bottom);
        EXPECT_EQ(dialog->getDefaultButton(), buttons[0]);
        dialog->release();
    }
}

TEST_F(LayoutDialogTest, ReturnConfirmsTheTypedNameAndTheChosenOptionsBecomeTheDefaults) {
    registerOptions();
    openDocument();
    // The dialog comes up with the proposed name selected: typing replaces it.
    std::int64_t delay = typeText("mixing", 100 * ms);
    // Track Height is clicked on, Zoom off, before Return confirms.
    const std::vector<UPoint> boxes = checkBoxPoints();
    ASSERT_EQ(boxes.size(), 3u);
    clickLater(boxes[2], delay);
    clickLater(boxes[0], delay + 10 * ms);
    typeKey(win::VK_RETURN, '\r', delay + 20 * ms);
    const int index = runNamingDialog();
    EXPECT_EQ(index, 1) << "interactive";
    ASSERT_EQ(manager->getLayoutCount(), 2);
    EXPECT_STREQ(manager->getLayoutName(1), "mixing");
    EXPECT_EQ(manager->getCurrentIndex(), 1);
    EXPECT_FALSE(manager->layoutIncludesOptionAt(0, 1));
    EXPECT_TRUE(manager->layoutIncludesOptionAt(1, 1));
    EXPECT_TRUE(manager->layoutIncludesOptionAt(2, 1));
    EXPECT_FALSE(manager->getOptionDefault(0));
    EXPECT_TRUE(manager->getOptionDefault(1));
    EXPECT_TRUE(manager->getOptionDefault(2));

    // The next layout starts from those defaults.
    EXPECT_EQ(manager->newLayout(false), 2);
    EXPECT_FALSE(manager->layoutIncludesOptionAt(0, 2));
    EXPECT_TRUE(manager->layoutIncludesOptionAt(2, 2));
}

TEST_F(LayoutDialogTest, EscapeCancelsWithNothingChangedAndAnEmptiedNameKeepsTheProposedOne) {
    registerOptions();
    openDocument();
    const std::vector<UPoint> boxes = checkBoxPoints();
    ASSERT_EQ(boxes.size(), 3u);

    // A name and a check box, then Escape: no layout, no new defaults.
    std::int64_t delay = typeText("gone", 100 * ms);
    clickLater(boxes[2], delay);
    typeKey(win::VK_ESCAPE, 27, delay + 20 * ms);
    EXPECT_EQ(runNamingDialog(), -1);
    EXPECT_EQ(manager->getLayoutCount(), 1);
    EXPECT_EQ(manager->getCurrentIndex(), 0);
    EXPECT_FALSE(manager->getOptionDefault(2));
    EXPECT_FALSE(controller->isInModalLoop());

    // The name cleared and blanks typed: OK keeps "Layout 2".
    delay = typeDelete(100 * ms);
    delay = typeText("  ", delay);
    typeKey(win::VK_RETURN, '\r', delay);
    EXPECT_EQ(runNamingDialog(), 1);
    ASSERT_EQ(manager->getLayoutCount(), 2);
    EXPECT_STREQ(manager->getLayoutName(1), "Layout 2");
}

TEST_F(LayoutDialogTest, AGlobalLayoutIsNamedWithoutTouchingTheOptionDefaults) {
    registerOptions();
    const std::int64_t delay = typeText("wide", 100 * ms);
    typeKey(win::VK_RETURN, '\r', delay);
    EXPECT_EQ(runNamingDialog(), 1);
    ASSERT_EQ(manager->getLayoutCount(), 1);
    EXPECT_STREQ(manager->getLayoutName(0), "wide");
    EXPECT_TRUE(manager->getLayoutAt(0)->getFlags() & UWindowLayout::globalFlag);
    EXPECT_TRUE(manager->getOptionDefault(0));
    EXPECT_FALSE(manager->getOptionDefault(2));
}

TEST_F(LayoutDialogTest, ACheckBoxShowsItsValueAndAClickTurnsItOverForItsClient) {
    auto* window = openWindow(URect(100, 100, 400, 300));
    auto* value = new UValue;
    auto* box = new UCheckBox(URect(10, 10, 200, 30), value, "Keep window open");
    ChangeWatcher client;
    box->setClient(&client, 7);
    window->addSubview(box);
    pump();
    const win::WindowHandle native = box->getNativeWindow();
    ASSERT_TRUE(native);
    EXPECT_EQ(system->getClassName(native), win::buttonClassName);
    EXPECT_EQ(system->sendMessage(native, win::BM_GETCHECK, 0, 0), win::BST_UNCHECKED);
    clickAt(centerOnScreen(box));
    EXPECT_EQ(value->getValue(), 1);
    EXPECT_EQ(client.heard, (std::vector<FChangeMessage> { UValue::valueChanged }));
    EXPECT_EQ(system->sendMessage(native, win::BM_GETCHECK, 0, 0), win::BST_CHECKED);
    // A change from elsewhere shows; the client hears only the user's.
    value->setValue(0);
    pump();
    EXPECT_EQ(system->sendMessage(native, win::BM_GETCHECK, 0, 0), win::BST_UNCHECKED);
    EXPECT_EQ(client.heard.size(), 1u);
    value->setEnabled(false);
    pump();
    clickAt(centerOnScreen(box));
    EXPECT_EQ(value->getValue(), 0) << "a disabled box stays";
    value->release();

    auto* own = new UCheckBox(URect(10, 40, 200, 60), nullptr, "Alone");
    EXPECT_EQ(own->getValueObject()->getKind(), UValue::kindBoolean);
    EXPECT_FALSE(own->isChecked());
    own->release();
}

// ---- The organiser -----------------------------------------------------------------------

class LayoutPanelTest : public LayoutDialogTest {
protected:
    // A document with three layouts (the second current) and two global ones.
    void makeLayouts() {
        registerOptions();
        manager->newLayout(false);
        manager->newLayout(false);
        manager->renameLayout(0, "Tracking");
        manager->renameLayout(1, "Overview");
        openDocument();
        manager->newLayout(false);
        manager->newLayout(false);
        manager->activateLayout(1);
        ASSERT_EQ(manager->getLayoutCount(), 5);
        ASSERT_EQ(manager->getCurrentIndex(), 1);
    }
    UWindowManagerPanel* openPanel() {
        manager->openOrganizePanel();
        pump();
        UWindow* found = desktop->findWindow(UWindowManager::organizePanelClass, nullptr);
        return found ? static_cast<UWindowManagerPanel*>(found) : nullptr;
    }
    bool panelIsOpen() const { return desktop->findWindow(UWindowManager::organizePanelClass, nullptr) != nullptr; }
    UTextButton* button(UWindowManagerPanel* panel, const char* title) {
        for (UTextButton* made : viewsOf<UTextButton>(panel, "UTextButton")) {
            if (made->getTitle() == title) return made;
        }
        return nullptr;
    }
    // Presses a button as a click on it does.
    void press(UWindowManagerPanel* panel, const char* title) {
        UTextButton* pressed = button(panel, title);
        ASSERT_NE(pressed, nullptr) << title;
        pressed->press();
        pump();
    }
    void selectRows(UMatrixView* grid, std::initializer_list<int> rows) {
        grid->deselectAll();
        for (int row : rows) grid->selectRow(row);
    }
    UPoint cellOnScreen(UMatrixView* grid, int column, int row, int dx = -1) {
        URect cell;
        grid->getCellRect(column, row, cell);
        UPoint point(dx < 0 ? (cell.left + cell.right) / 2 : cell.left + dx, (cell.top + cell.bottom) / 2);
        grid->getCellArea()->localToScreen(point);
        return point;
    }
    // Clicks the button with the mouse (the panel kept open), then presses
    // Escape: whether the panel closed.
    bool escapeClosesAfterClicking(const char* title) {
        UWindowManagerPanel* panel = openPanel();
        if (!panel) return false;
        panel->getKeepOpen()->setValue(1);
        selectRows(panel->getGrid(), { 3 });
        UTextButton* pressed = button(panel, title);
        if (!pressed) return false;
        UPoint point(pressed->getWidth() / 2, pressed->getHeight() / 2);
        pressed->localToScreen(point);
        backend->click({ point.x, point.y }, win::MouseButton::left, 0);
        runFor(50 * ms);
        if (!panelIsOpen()) return false;
        panel->getKeepOpen()->setValue(0);
        typeKey(win::VK_ESCAPE, 27, 10 * ms);
        runFor(50 * ms);
        return !panelIsOpen();
    }
    void doubleClick(const UPoint& point) {
        backend->click({ point.x, point.y }, win::MouseButton::left, 0);
        backend->click({ point.x, point.y }, win::MouseButton::left, 50 * ms);
        runFor(100 * ms);
    }
};

TEST_F(LayoutPanelTest, TheGridHasARowPerLayoutAndAColumnPerOption) {
    makeLayouts();
    UWindowManagerPanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getTitle(), "Organize Layouts");
    UMatrixView* grid = panel->getGrid();
    EXPECT_EQ(grid->getRowCount(), 5);
    EXPECT_EQ(grid->getSelectedCount(), 1);
    EXPECT_TRUE(grid->isRowSelected(1)) << "the current layout";
    EXPECT_EQ(grid->getStyle() & UWindowManagerPanel::gridStyle, UWindowManagerPanel::gridStyle);
    EXPECT_EQ(grid->getAutosizeFlags() & UView::AutosizeMask, UView::AutosizeMask);

    const UScheme* scheme = panel->getScheme();
    const UFont& font = scheme->getFont(UWindowManagerPanel::titleFontIndex);
    UColumnList* columns = grid->getColumnList();
    struct Expected {
        const char* title;
        int width;
        int minimum;
    };
    const Expected expected[] {
        { "#", 25, 15 },
        { "Layout Name", 140, 50 },
        { "Locked", measureTextWidth(font, "Locked") + 10, 15 },
        { "Zoom", measureTextWidth(font, "Zoom") + 10, 15 },
        { "Position", measureTextWidth(font, "Position") + 10, 15 },
        { "Track Height", measureTextWidth(font, "Track Height") + 10, 15 },
    };
    ASSERT_EQ(columns->getColumnCount(), 6);
    EXPECT_EQ(columns->getFlags(), UColumnList::columnsResizable);
    for (int id = 0; id < 6; ++id) {
        const UColumn* column = columns->findColumn(id);
        ASSERT_NE(column, nullptr);
        EXPECT_STREQ(column->getTitle().getChars(), expected[id].title);
        EXPECT_EQ(column->getWidth(), expected[id].width) << expected[id].title;
        EXPECT_EQ(column->getMinimumWidth(), expected[id].minimum) << expected[id].title;
    }
    const int m = scheme->getMetric(UWindowManagerPanel::marginMetric);
    const int bar = scheme->getMetric(UWindowManagerPanel::scrollBarMetric);
    EXPECT_EQ(panel->getWidth(), 2 * m + bar + columns->getTotalWidth() + 4);
    URect limits;
    panel->getSizeLimits(limits);
    const int buttonWidth = scheme->getMetric(UWindowManagerPanel::buttonWidthMetric);
    EXPECT_EQ(limits, URect(m + 4 * (buttonWidth + m), 4 * scheme->getMetric(UWindowManagerPanel::buttonHeightMetric),
                            5000, 5000));
    EXPECT_GE(panel->getWidth(), limits.left) << "widened to the buttons";

    // Four buttons at the bottom right, the panel their client; the check box above them.
    std::vector<std::string> titles;
    for (UTextButton* made : viewsOf<UTextButton>(panel, "UTextButton")) {
        titles.emplace_back(made->getTitle().getChars());
        EXPECT_EQ(made->getValueObject()->getClient(), panel);
        EXPECT_EQ(made->getAutosizeFlags() & UView::AutosizeMask,
                  UView::AutosizeFollowRight | UView::AutosizeFollowBottom);
    }
    EXPECT_EQ(titles, (std::vector<std::string> { "OK", "Remove", "Activate", "New" }));
    EXPECT_EQ(button(panel, "New")->getFrame().right, panel->getWidth() - m);
    const std::vector<UCheckBox*> boxes = viewsOf<UCheckBox>(panel, "UCheckBox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->getTitle(), "Keep window open");
    EXPECT_EQ(boxes[0]->getValueObject(), panel->getKeepOpen());

    // The source's texts: names for type-ahead.
    EXPECT_STREQ(grid->getDef()->getRowText(3), "Tracking");
    EXPECT_EQ(openPanel(), panel) << "one panel at most";
}

TEST_F(LayoutPanelTest, RemoveTakesTheSelectedRowsButKeepsTheCurrentLayout) {
    makeLayouts();
    UWindowManagerPanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    UMatrixView* grid = panel->getGrid();
    UWindowLayout* current = manager->getCurrentLayout();
    selectRows(grid, { 0, 1, 3 });
    press(panel, "Remove");
    EXPECT_EQ(manager->getLayoutCount(), 3);
    EXPECT_EQ(manager->getCurrentLayout(), current);
    EXPECT_EQ(manager->getCurrentIndex(), 0);
    EXPECT_STREQ(manager->getLayoutName(1), "Layout 3");
    EXPECT_STREQ(manager->getLayoutName(2), "Overview");
    EXPECT_EQ(grid->getRowCount(), 3);
    EXPECT_EQ(grid->getSelectedCount(), 0);
}

TEST_F(LayoutPanelTest, ActivateClosesThePanelUnlessItIsKeptOpen) {
    makeLayouts();
    UWindowManagerPanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    panel->getKeepOpen()->setValue(1);
    selectRows(panel->getGrid(), { 2 });
    press(panel, "Activate");
    EXPECT_EQ(manager->getCurrentIndex(), 2);
    ASSERT_TRUE(panelIsOpen());
    EXPECT_EQ(desktop->getFrontPanel(), panel);

    panel->getKeepOpen()->setValue(0);
    selectRows(panel->getGrid(), { 4 });
    press(panel, "Activate");
    EXPECT_EQ(manager->getCurrentIndex(), 2) << "a global layout is not a document's while it is open";
    EXPECT_FALSE(panelIsOpen());

    // The setting is remembered and the next panel starts with it.
    std::int32_t stored = -1;
    EXPECT_TRUE(defaults->readInt("Window Manager", "Keep Open", stored));
    EXPECT_EQ(stored, 0);
    defaults->setInt("Window Manager", "Keep Open", 1);
    panel = openPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getKeepOpen()->getValue(), 1);
}

TEST_F(LayoutPanelTest, NewAddsALayoutAndOpensTheNameEditorOverItsRow) {
    makeLayouts();
    UWindowManagerPanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    UMatrixView* grid = panel->getGrid();
    press(panel, "New");
    ASSERT_EQ(manager->getLayoutCount(), 6);
    EXPECT_EQ(manager->getCurrentIndex(), 3) << "appended to the document's layouts";
    EXPECT_EQ(grid->getRowCount(), 6);
    EXPECT_EQ(grid->getSelectedCount(), 1);
    EXPECT_TRUE(grid->isRowSelected(3));
    UView* editor = grid->getEditControl();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isKindOf("UTextEdit"));
    int left = 0;
    int right = 0;
    grid->getColumnList()->getColumnRange(UWindowLayoutListDef::nameColumn, left, right);
    const int h = grid->getRowHeight();
    // The edited name starts where the cell shows it.
    EXPECT_EQ(editor->getFrame(),
              URect(left + UWindowLayoutListDef::textInset - UTextDisplay::textMargin, 3 * h, right, 4 * h));
    CmText text;
    static_cast<UTextEdit*>(editor)->getText(text);
    EXPECT_STREQ(text.getChars(), "Layout 4");

    // Typing a name and Return renames the layout and closes the editor.
    const std::int64_t delay = typeText("vocals", 10 * ms);
    typeKey(win::VK_RETURN, '\r', delay);
    runFor(delay + 50 * ms);
    EXPECT_STREQ(manager->getLayoutName(3), "vocals");
    EXPECT_EQ(grid->getEditControl(), nullptr);
}

TEST_F(LayoutPanelTest, CellClicksActivateRenameLockAndIncludeOptionsOfDocumentLayoutsOnly) {
    makeLayouts();
    UWindowManagerPanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    panel->getKeepOpen()->setValue(1);
    UMatrixView* grid = panel->getGrid();
    UMatrixDef* def = grid->getDef();
    const URect cell;

    // Lock and option columns: a click toggles; global rows keep their options.
    EXPECT_TRUE(def->cellClicked(nullptr, cell, UWindowLayoutListDef::lockColumn, 4, false));
    EXPECT_TRUE(manager->isLayoutLocked(4));
    EXPECT_TRUE(def->cellClicked(nullptr, cell, UWindowLayoutListDef::lockColumn, 4, false));
    EXPECT_FALSE(manager->isLayoutLocked(4));
    const int trackHeight = UWindowLayoutListDef::firstOptionColumn + 2;
    EXPECT_TRUE(def->cellClicked(nullptr, cell, trackHeight, 2, false));
    EXPECT_TRUE(manager->layoutIncludesOptionAt(2, 2));
    EXPECT_TRUE(def->cellClicked(nullptr, cell, trackHeight, 3, false));
    EXPECT_FALSE(manager->layoutIncludesOptionAt(2, 3)) << "a global row";
    // Single clicks on the number and name cells do nothing.
    EXPECT_TRUE(def->cellClicked(nullptr, cell, UWindowLayoutListDef::numberColumn, 2, false));
    EXPECT_EQ(manager->getCurrentIndex(), 1);

    // A double click on a number activates its layout; on a name it edits the name.
    doubleClick(cellOnScreen(grid, UWindowLayoutListDef::numberColumn, 2));
    EXPECT_EQ(manager->getCurrentIndex(), 2);
    EXPECT_EQ(grid->getEditControl(), nullptr);
    doubleClick(cellOnScreen(grid, UWindowLayoutListDef::nameColumn, 0));
    ASSERT_NE(grid->getEditControl(), nullptr);
    EXPECT_EQ(grid->getEditControl()->getFrame().top, 0);

    // A click in the lock box on screen locks the layout.
    clickAt(cellOnScreen(grid, UWindowLayoutListDef::lockColumn, 0, 6));
    runFor(300 * ms);
    EXPECT_TRUE(manager->isLayoutLocked(0));
}

TEST_F(LayoutPanelTest, ReturnActivatesTheSelectedRowAndEscapeClosesOrGoesBackToTheDocument) {
    makeLayouts();
    UWindowManagerPanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    UMatrixDef* def = panel->getGrid()->getDef();
    panel->getKeepOpen()->setValue(1);
    selectRows(panel->getGrid(), { 0, 2 });
    EXPECT_TRUE(def->keyDown(UKeyCode('\r', UKeyCode::codeReturn, 0)));
    EXPECT_EQ(manager->getCurrentIndex(), 0);
    EXPECT_FALSE(def->keyDown(UKeyCode('a', 0, 0)));
    EXPECT_FALSE(def->keyDown(UKeyCode(27, UKeyCode::codeEscape, 0)));
    pump();
    EXPECT_TRUE(panelIsOpen()) << "kept open";

    panel->getKeepOpen()->setValue(0);
    EXPECT_FALSE(def->keyDown(UKeyCode(27, UKeyCode::codeEscape, 0)));
    EXPECT_TRUE(panelIsOpen()) << "closes after the current event";
    pump();
    EXPECT_FALSE(panelIsOpen());
}

TEST_F(LayoutPanelTest, ThePanelFollowsLayoutChangesMadeElsewhereAndOkRebuildsTheMenus) {
    makeLayouts();
    UWindowManagerPanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    UMatrixView* grid = panel->getGrid();
    manager->newLayout(false);
    EXPECT_EQ(grid->getRowCount(), 6);
    EXPECT_EQ(grid->getSelectedCount(), 0);
    selectRows(grid, { 2 });
    manager->renameLayout(2, "Editing");
    EXPECT_EQ(grid->getRowCount(), 6);
    EXPECT_TRUE(grid->isRowSelected(2)) << "same count: the rows stay selected";
    EXPECT_STREQ(grid->getDef()->getRowText(2), "Editing");
    // The document closes: only the global layouts remain.
    manager->ownerClosed(&document);
    documentOpen = false;
    EXPECT_EQ(grid->getRowCount(), 2);

    // The name editor's value renames by its tag; an emptied name is kept.
    UStringValue edited("Strings");
    edited.setTag(UWindowLayoutListDef::renameTagBase + 1);
    panel->getListDef()->update(&edited, UValue::valueChanged);
    EXPECT_STREQ(manager->getLayoutName(1), "Strings");
    UStringValue emptied("");
    emptied.setTag(UWindowLayoutListDef::renameTagBase + 1);
    panel->getListDef()->update(&emptied, UValue::valueChanged);
    EXPECT_STREQ(manager->getLayoutName(1), "Strings");

    press(panel, "OK");
    EXPECT_FALSE(panelIsOpen());
}

TEST_F(LayoutPanelTest, GlobalRowsAreShadedAndShowNoOptionBoxes) {
    makeLayouts();
    manager->setLayoutIncludesOptionAt(0, 0, true);
    UWindowManagerPanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    UMatrixView* grid = panel->getGrid();
    grid->deselectAll();
    pump();
    const auto pixel = [&](int column, int row, int dx, int dy) {
        URect cell;
        grid->getCellRect(column, row, cell);
        UPoint origin;
        grid->getCellArea()->getWindowOffset(origin);
        return pixelAt(panel, origin.x + cell.left + dx, origin.y + cell.top + dy) & 0xFFFFFF;
    };
    const std::uint32_t boxFill = UColor(UWindowLayoutListDef::boxFillColor).getRgb();
    const std::uint32_t boxFrame = UColor(UWindowLayoutListDef::boxFrameColor).getRgb();
    const std::uint32_t shade = UColor(UWindowLayoutListDef::globalRowColor).getRgb();
    ASSERT_NE(boxFill, shade);
    const int zoom = UWindowLayoutListDef::firstOptionColumn;
    // Inside the box's frame (inset 2) and beside its cross (inset 4).
    EXPECT_EQ(pixel(zoom, 0, 2, 2), boxFrame) << "a document row has the box";
    EXPECT_EQ(pixel(zoom, 0, 3, 8), boxFill);
    EXPECT_EQ(pixel(zoom, 3, 2, 2), shade) << "a global row has none";
    EXPECT_EQ(pixel(zoom, 3, 3, 8), shade);
    EXPECT_EQ(pixel(UWindowLayoutListDef::lockColumn, 3, 3, 8), boxFill) << "but its lock";
    EXPECT_NE(pixel(zoom, 2, 3, 8), shade) << "document rows are not shaded";
}

TEST_F(LayoutPanelTest, TheCurrentLayoutsSelectedRowShowsItsNameInTheHighlightTextColour) {
    makeLayouts();
    UWindowManagerPanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    UMatrixView* grid = panel->getGrid();
    ASSERT_TRUE(grid->isRowSelected(1)) << "the panel opens with the current layout selected";
    const UScheme* scheme = grid->getScheme();
    const std::uint32_t highlightText = scheme->getColor(UMatrixClient::selectedTextColorIndex).getRgb();
    const std::uint32_t plainText = scheme->getColor(UMatrixClient::textColorIndex).getRgb();
    ASSERT_NE(highlightText, plainText);
    // The name cell comes after the number cell, which draws the current number in its own colour.
    URect cell;
    grid->getCellRect(UWindowLayoutListDef::nameColumn, 1, cell);
    UPoint origin;
    grid->getCellArea()->getWindowOffset(origin);
    int highlighted = 0;
    int plain = 0;
    for (int y = cell.top; y < cell.bottom; ++y) {
        for (int x = cell.left; x < cell.right; ++x) {
            const std::uint32_t color = pixelAt(panel, origin.x + x, origin.y + y) & 0xFFFFFF;
            highlighted += color == highlightText;
            plain += color == plainText;
        }
    }
    EXPECT_GT(highlighted, 5) << "the name is drawn in the highlight text colour";
    EXPECT_EQ(plain, 0) << "and not in the plain text colour";
}

TEST_F(LayoutPanelTest, TheFocusFrameOfTheLastColumnStaysInsideIt) {
    makeLayouts();
    UWindowManagerPanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    UMatrixView* grid = panel->getGrid();
    panel->setSize(UPoint(panel->getWidth() + 200, panel->getHeight()));
    pump();
    const int last = UWindowLayoutListDef::firstOptionColumn + manager->getOptionCount() - 1;
    UMatrixClient* cells = grid->getCellArea();
    grid->deselectAll();
    controller->focusView(cells);
    cells->setCurrentColumn(last);
    cells->setCurrentRow(0);
    grid->invalidate();
    pump();
    ASSERT_TRUE(cells->hasFocus());
    int left = 0;
    int right = 0;
    ASSERT_TRUE(grid->getColumnList()->getColumnRange(last, left, right));
    ASSERT_LT(right + 10, cells->getWidth()) << "the last cell runs on beyond its column";
    UPoint origin;
    cells->getWindowOffset(origin);
    const auto pixel = [&](int x, int y) { return pixelAt(panel, origin.x + x, origin.y + y) & 0xFFFFFF; };
    const int middle = grid->getRowHeight() / 2;
    const std::uint32_t frameColor = pixel(left, middle);
    EXPECT_NE(frameColor, pixel(left + 1, middle)) << "the frame's left side";
    EXPECT_EQ(pixel(right - 1, middle), frameColor) << "its right side";
    EXPECT_EQ(pixel(right - 1 - 20, 0), frameColor) << "its top";
    EXPECT_NE(pixel(right + 5, 0), frameColor) << "nothing beyond the column";
}

TEST_F(LayoutPanelTest, EscapeClosesThePanelAfterRemoveWasClicked) {
    makeLayouts();
    EXPECT_TRUE(escapeClosesAfterClicking("Remove"));
}

TEST_F(LayoutPanelTest, EscapeClosesThePanelAfterActivateWasClicked) {
    makeLayouts();
    EXPECT_TRUE(escapeClosesAfterClicking("Activate"));
}

TEST_F(LayoutPanelTest, ThePanelOpensCentredLikeTheNamingDialogUntilItWasPlaced) {
    makeLayouts();
    UWindowManagerPanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    const URect frame = panel->getFrame();
    const URect work = desktop->getWorkArea();
    EXPECT_NEAR(frame.left + frame.right, work.left + work.right, 1) << "centred in the work area";
    EXPECT_NEAR(frame.top + frame.bottom, work.top + work.bottom, 1);
    UPoint location;

    panel->setLocation(UPoint(300, 120));
    panel->close();
    pump();
    panel = openPanel();
    ASSERT_NE(panel, nullptr);
    panel->getLocation(location);
    EXPECT_EQ(location.x, 300) << "where the user left it";
    EXPECT_EQ(location.y, 120);
}
