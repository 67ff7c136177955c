// The editor window: routing of actions and keys, the tool bar and its tool
// group, and context menus filled from the clicked view outwards.

#include "collect/FMessage.h"
#include "graphed/GAction.h"
#include "graphed/GApplication.h"
#include "graphed/GCommand.h"
#include "graphed/GCommandManager.h"
#include "graphed/GContextMenu.h"
#include "graphed/GDrawTool.h"
#include "graphed/GLineTool.h"
#include "graphed/GMultiToolButton.h"
#include "graphed/GOptionToolButton.h"
#include "graphed/GSelectTool.h"
#include "graphed/GSizeTool.h"
#include "graphed/GToolGroup.h"
#include "graphed/tests/EditorFixture.h"
#include "gui/application/UKeyCode.h"
#include "gui/grid/UColumn.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UMatrixDef.h"
#include "gui/grid/UMatrixView.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "gui/resources/UBitmap.h"
#include "gui/values/UValue.h"
#include "gui/views/UFrame.h"
#include "platform/draw/DrawSurface.h"
#include "platform/win/Keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A view that adds its items to a context menu and answers as told.
class MenuView : public UView {
public:
    MenuView(const URect& frame, std::vector<const char*> items, int answer = 0)
        : UView(frame, "menu view"), items(std::move(items)), answer(answer) { }

    int handleMessage(FMessage* message) override {
        if (!message->isId(UContextMenu::contextMenuMessage)) return UView::handleMessage(message);
        asked = true;
        auto* menu = dynamic_cast<UContextMenu*>(message->getObjectAttribute(UContextMenu::contextMenuAttribute));
        for (const char* text : items) menu->addItem(text, 7, this);
        return answer;
    }

    std::vector<const char*> items;
    int answer { 0 };
    bool asked { false };
};

std::vector<std::string> itemsOf(const GContextMenu& menu) {
    std::vector<std::string> texts;
    for (int i = 0; i < menu.getItemCount(); ++i)
        texts.emplace_back(menu.getMenu()->getItemAt(i)->getText().getChars());
    return texts;
}

GAction* editAction(const char* name) {
    return new GAction("Edit", name);
}

int send(GEditor* editor, std::int32_t id, GAction* action) {
    FMessage message(id);
    message.addObjectAttribute(GAction::actionAttribute, action, false);
    return editor->handleMessage(&message);
}

class ContextMenuTest : public EditorTest {
protected:
    // Views nested inside the viewer: outer > middle > inner.
    void SetUp() override {
        EditorTest::SetUp();
        outer = new MenuView(URect(200, 100, 390, 240), { "Outer" });
        middle = new MenuView(URect(10, 10, 180, 130), {});
        inner = new MenuView(URect(10, 10, 160, 110), { "Inner" });
        viewer->addSubview(outer);
        outer->addSubview(middle);
        middle->addSubview(inner);
        pump();
    }

    // Shows the menu for a click in the view and closes it with Escape.
    bool popupFor(GContextMenu& menu, UView* view) {
        backend->pressKey(win::VK_ESCAPE, 0, false, 30 * ms);
        const bool shown = menu.popup(view);
        runFor(100 * ms);
        return shown;
    }

    MenuView* outer { nullptr };
    MenuView* middle { nullptr };
    MenuView* inner { nullptr };
};

TEST_F(ContextMenuTest, ViewsThatAddItemsArePartedByOneSeparatorAndNoSeparatorEndsTheMenu) {
    struct Case {
        std::vector<const char*> outerItems;
        int middleAnswer;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        { { "Outer" }, 0, { "Inner", "-", "Outer" } },
        { {}, 0, { "Inner" } },
        { { "Outer" }, 1, { "Inner" } },
    };
    for (const Case& c : cases) {
        outer->items = c.outerItems;
        middle->answer = c.middleAnswer;
        GContextMenu menu(GContextMenu::editorTitle, editor);
        EXPECT_TRUE(popupFor(menu, inner));
        EXPECT_EQ(itemsOf(menu), c.expected);
    }
}

TEST_F(ContextMenuTest, AViewAnsweringMinusOneSuppressesTheWholeMenu) {
    outer->answer = -1;
    GContextMenu menu(GContextMenu::editorTitle, editor);
    EXPECT_FALSE(menu.popup(inner)) << "even after the inner view added its item";
    outer->answer = 0;
    inner->items.clear();
    outer->items.clear();
    GContextMenu empty(GContextMenu::editorTitle, editor);
    EXPECT_FALSE(empty.popup(inner)) << "an empty menu is not shown";
}

TEST_F(ContextMenuTest, AChosenActionItemSubmitsItsActionToTheOwner) {
    GContextMenu menu(GContextMenu::editorTitle, editor);
    FSharedHolder<GAction> action(new GAction("Test", "Chosen"));
    menu.addActionItem(action.get(), "Do It");
    viewer->setViewerFlags(viewer->getViewerFlags());
    FMessage chosen(UController::menuChosenMessage);
    chosen.addIntAttribute(UController::tagAttribute, 0);
    menu.handleMessage(&chosen);
    FMessage outOfRange(UController::menuChosenMessage);
    outOfRange.addIntAttribute(UController::tagAttribute, 1);
    EXPECT_EQ(menu.handleMessage(&outOfRange), 0);
    EXPECT_EQ(viewer->submitted, (std::vector<std::string> { "Test/Chosen" }));
}

TEST_F(ContextMenuTest, TheEditorAddsTheEnabledCommandsOfTheMenuBarButNoFileCommands) {
    auto* bar = new UMenuBar;
    auto* file = new UMenu("File");
    FSharedHolder<GCommand> open(new GCommand("File", "Open", "Open"));
    FSharedHolder<GCommand> save(new GCommand("File", "Save", "Save"));
    file->appendItem("Open", 1, open.get());
    file->appendItem("Save", 2, save.get());
    auto* edit = new UMenu("Edit");
    FSharedHolder<GCommand> undo(new GCommand("Edit", "Undo", "Undo"));
    FSharedHolder<GCommand> selectAll(new GCommand("Edit", "Select All", "Select All"));
    FSharedHolder<GCommand> copy(new GCommand("Edit", "Copy", "Copy"));
    edit->appendItem("Undo", 8, undo.get());
    edit->appendItem("Select All", 14, selectAll.get());
    edit->appendItem("Copy", 11, copy.get());
    bar->addMenu(file);
    bar->addMenu(edit);
    controller->setMenuBar(bar);
    bar->release();
    viewer->getSelection()->add(boxes[0]);
    const UPoint point = onScreen(inner, 20, 20);
    backend->moveMouse({ point.x, point.y });
    backend->click({ point.x, point.y }, win::MouseButton::right, ms);
    backend->pressKey(win::VK_ESCAPE, 0, false, 50 * ms);
    runFor(300 * ms);
    EXPECT_EQ(editor->lastMenu, (std::vector<std::string> { "Inner", "-", "Outer", "-", "Edit>" }))
        << "Undo is never offered, File never; one separator before the editor's items";
    controller->setMenuBar(nullptr);
}

TEST_F(ContextMenuTest, ARightClickOnAColumnHeaderOffersItsColumnsAndHideAllHidesThem) {
    FSharedHolder<UColumnList> list(new UColumnList(0x1F));
    for (const char* title : { "Name", "Size", "Date" }) list->addColumn(80, title, -1, 0);
    viewer->hide();
    auto* grid = new UMatrixView(URect(0, 0, 400, 200), UScrollView::headerFlag, new UMatrixDef, list.get());
    editor->addSubview(grid);
    pump();
    const UPoint header = onScreen(editor, 100, 8);
    const auto chooseWithKeys = [&](int downs) {
        backend->moveMouse({ header.x, header.y });
        backend->click({ header.x, header.y }, win::MouseButton::right, ms);
        std::int64_t at = 50 * ms;
        for (int i = 0; i < downs; ++i, at += 10 * ms) backend->pressKey(win::VK_DOWN, 0, false, at);
        backend->pressKey(win::VK_RETURN, 0, false, at + 10 * ms);
        runFor(at + 300 * ms);
    };
    chooseWithKeys(2);
    EXPECT_FALSE(list->findColumn(1)->isVisible()) << "the second column's entry hides it";
    EXPECT_TRUE(list->findColumn(0)->isVisible());
    chooseWithKeys(5);
    for (int id = 0; id < 3; ++id) EXPECT_FALSE(list->findColumn(id)->isVisible()) << id;
}

// The editor application in place of the test's own while a test runs: command
// items go through it into the popup.
class EditorApplicationMenuTest : public ContextMenuTest {
protected:
    void SetUp() override {
        ContextMenuTest::SetUp();
        editorApplication = new GApplication;
        GActionProcessor::setApplicationProcessor(processor.get());
        controller->setApplication(editorApplication);
        GCommandManager* table = GCommandManager::getGlobal();
        for (const char* name : { "Select All", "Copy", "Delete" }) table->findOrAddCommand("Edit", name, name);
        table->registerKey("Edit", "Select All", selectAllKey);
    }

    void TearDown() override {
        GCommandManager::getGlobal()->removeKey(selectAllKey);
        controller->setApplication(application);
        editorApplication->release();
        ContextMenuTest::TearDown();
    }

    // The editor's own items, as a right click asks for them.
    void fillFromEditor(GContextMenu& menu) {
        FMessage message(UContextMenu::contextMenuMessage);
        message.addObjectAttribute(UContextMenu::contextMenuAttribute, &menu, false);
        editor->handleMessage(&message);
    }

    static UMenuItem* itemNamed(UMenu* menu, const std::string& text) {
        for (int i = 0; i < menu->getItemCount(); ++i)
            if (text == menu->getItemAt(i)->getText().getChars()) return menu->getItemAt(i);
        return nullptr;
    }

    const UKeyCode selectAllKey { 'a', 0, UController::controlBit };
    GApplication* editorApplication { nullptr };
};

TEST_F(EditorApplicationMenuTest, ACommandItemIsBoundToTheTableCommandAndShowsItsKeyOnlyWithTheEditorApplication) {
    GCommand* selectAll = GCommandManager::getGlobal()->findCommand("Edit", "Select All");
    struct Case {
        const char* title;
        std::string shown;
    };
    const Case cases[] = { { "Everything", "Everything" }, { nullptr, "Select All" } };
    for (const Case& c : cases) {
        GContextMenu menu(GContextMenu::editorTitle, editor);
        UMenuItem* item = menu.addCommandItem("Edit", "Select All", c.title, -1);
        ASSERT_NE(item, nullptr) << c.shown;
        EXPECT_EQ(item->getText().getChars(), c.shown);
        EXPECT_EQ(item->getTarget(), selectAll) << "the table's command executes the item";
        EXPECT_EQ(item->getKey().getCharacter(), 'A');
        EXPECT_EQ(item->getKey().getModifiers(), UController::controlBit);
    }
    controller->setApplication(application);
    GContextMenu plain(GContextMenu::editorTitle, editor);
    EXPECT_EQ(plain.addCommandItem("Edit", "Select All", nullptr, -1), nullptr);
    EXPECT_EQ(plain.getItemCount(), 0);
}

TEST_F(EditorApplicationMenuTest, TheEditorOffersOneEnabledCommandAsOneItemAndSeveralAsASubmenu) {
    auto* bar = new UMenuBar;
    auto* edit = new UMenu("Edit");
    FSharedHolder<GCommand> undo(new GCommand("Edit", "Undo", "Undo"));
    edit->appendItem("Undo", 8, undo.get());
    edit->appendItem("Select All", 14, GCommandManager::getGlobal()->findCommand("Edit", "Select All"));
    bar->addMenu(edit);
    struct Case {
        UMenuBar* menuBar;
        bool selected;
        const char* single;
        std::vector<std::string> submenu;
    };
    const Case cases[] = {
        { bar, false, "Edit - Select All", {} },
        { nullptr, false, "Edit - Select All", {} },
        { nullptr, true, nullptr, { "Copy", "Delete", "Select All" } },
    };
    for (const Case& c : cases) {
        controller->setMenuBar(c.menuBar);
        viewer->getSelection()->removeAll();
        if (c.selected) viewer->getSelection()->add(boxes[0]);
        GContextMenu menu(GContextMenu::editorTitle, editor);
        fillFromEditor(menu);
        const char* scan = c.menuBar ? "menu bar" : "command table";
        if (c.single) {
            UMenuItem* item = itemNamed(menu.getMenu(), c.single);
            ASSERT_NE(item, nullptr) << scan;
            EXPECT_EQ(item->getTarget(), GCommandManager::getGlobal()->findCommand("Edit", "Select All")) << scan;
            EXPECT_EQ(item->getKey().getCharacter(), 'A') << scan;
            EXPECT_EQ(itemNamed(menu.getMenu(), "Undo"), nullptr);
            continue;
        }
        UMenuItem* holder = itemNamed(menu.getMenu(), "Edit");
        ASSERT_NE(holder, nullptr) << scan;
        ASSERT_NE(holder->getSubMenu(), nullptr) << scan;
        std::vector<std::string> texts;
        for (int i = 0; i < holder->getSubMenu()->getItemCount(); ++i) {
            UMenuItem* item = holder->getSubMenu()->getItemAt(i);
            texts.emplace_back(item->getText().getChars());
            EXPECT_NE(dynamic_cast<GCommand*>(item->getTarget()), nullptr) << texts.back();
        }
        // Other tests may have put more Edit commands into the shared table.
        std::sort(texts.begin(), texts.end());
        EXPECT_TRUE(std::includes(texts.begin(), texts.end(), c.submenu.begin(), c.submenu.end())) << scan;
    }
    controller->setMenuBar(nullptr);
    bar->release();
}

namespace {

// A viewer that can perform every command of one category, as the program's editors do the
// offline processes.
class ProcessViewer : public BoxViewer {
public:
    using BoxViewer::BoxViewer;
    int handleMessage(FMessage* message) override {
        auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
        if (message->isId(GAction::canPerformMessage) && action && action->getCategory() == "Process Plugin") return 1;
        return BoxViewer::handleMessage(message);
    }
};

// The texts of a menu's entries at every depth, each with the titles of the menus above it.
void collectEntries(const UMenu* menu, const std::string& path, std::vector<std::string>& entries) {
    for (int i = 0; i < menu->getItemCount(); ++i) {
        const UMenuItem* item = menu->getItemAt(i);
        entries.push_back(path + item->getText().getChars());
        if (item->getSubMenu()) collectEntries(item->getSubMenu(), path + item->getText().getChars() + " > ", entries);
    }
}

}  // namespace

// A crowded plug-in folder continues in "More..." submenus, one inside the other; the popup
// keeps them so, and a submenu that would read like an item the views put first takes its
// menu's title before its own: no menu of the popup holds two entries alike.
TEST_F(EditorApplicationMenuTest, TheScanKeepsAContinuationInsideItsMenuAndNamesNoTwoEntriesAlike) {
    auto* processes = new ProcessViewer(URect(0, 300, 100, 350));
    editor->addSubview(processes);
    pump();
    GCommandManager* table = GCommandManager::getGlobal();
    auto* bar = new UMenuBar;
    auto* audio = new UMenu("Audio");
    auto* plugins = new UMenu("Plug-ins");
    auto* folder = new UMenu("LV2");
    // Three menus of plug-ins: 3 + "More", 3 + "More", 2.
    UMenu* filling = folder;
    for (int i = 0; i < 8; ++i) {
        if (i == 3 || i == 6) {
            auto* more = new UMenu("More Plug-ins...");
            filling->appendSubMenu(more);
            filling = more;
        }
        const std::string name = "Plug-in " + std::to_string(i);
        filling->appendItem(name.c_str(), 0, table->findOrAddCommand("Process Plugin", name.c_str(), name.c_str()));
    }
    plugins->appendSubMenu(folder);
    audio->appendSubMenu(plugins);
    bar->addMenu(audio);
    auto* edit = new UMenu("Edit");
    auto* zoom = new UMenu("Zoom");
    for (const char* name : { "Select All", "Copy", "Delete" })
        zoom->appendItem(name, 0, table->findCommand("Edit", name));
    edit->appendSubMenu(zoom);
    bar->addMenu(edit);
    controller->setMenuBar(bar);
    viewer->getSelection()->add(boxes[0]);
    GContextMenu menu(GContextMenu::editorTitle, editor);
    menu.addItem("Zoom", 1, nullptr);
    fillFromEditor(menu);
    std::vector<std::string> entries;
    collectEntries(menu.getMenu(), "", entries);
    std::vector<std::string> sorted = entries;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "two entries alike";
    for (const char* expected :
         { "LV2 > Plug-in 0", "LV2 > More Plug-ins... > Plug-in 3",
           "LV2 > More Plug-ins... > More Plug-ins... > Plug-in 7", "Zoom", "Edit - Zoom > Copy" })
        EXPECT_NE(std::find(entries.begin(), entries.end(), expected), entries.end()) << expected;
    controller->setMenuBar(nullptr);
    bar->release();
}

// ---- Routing -----------------------------------------------------------------------------

using EditorRoutingTest = EditorTest;

TEST_F(EditorRoutingTest, UndoAndRedoAreNeverOfferedAndHistoryOnlyWithSomethingToShow) {
    FSharedHolder<GAction> undo(editAction("Undo"));
    FSharedHolder<GAction> redo(editAction("Redo"));
    FSharedHolder<GAction> history(editAction("History"));
    EXPECT_EQ(send(editor, GAction::canPerformMessage, undo.get()), -1);
    EXPECT_EQ(send(editor, GAction::canPerformMessage, redo.get()), -1);
    EXPECT_EQ(send(editor, GAction::canPerformMessage, history.get()), 0);
    viewer->getSelection()->add(boxes[0]);
    FSharedHolder<GAction> move(new GAction("Edit", "Move"));
    move->addObjectAttribute("Offset", new UPoint(5, 0), true);
    EXPECT_EQ(send(editor, GAction::submitMessage, move.get()), 1);
    EXPECT_EQ(boxes[0]->getFrame(), URect(15, 10, 45, 30));
    EXPECT_EQ(send(editor, GAction::canPerformMessage, history.get()), 1);
    EXPECT_EQ(send(editor, GAction::submitMessage, undo.get()), 1);
    EXPECT_EQ(boxes[0]->getFrame(), URect(10, 10, 40, 30));
    EXPECT_EQ(send(editor, GAction::submitMessage, redo.get()), 1);
    EXPECT_EQ(boxes[0]->getFrame(), URect(15, 10, 45, 30));
}

TEST_F(EditorRoutingTest, TheViewerOffersEditCommandsByItsSelection) {
    struct Case {
        const char* name;
        int empty;
        int selected;
    };
    const Case cases[] = {
        { "Select All", 1, 1 }, { "Copy", 0, 1 }, { "Delete", 0, 1 }, { "Paste", 0, 0 }, { "Rename", 0, 0 }
    };
    for (const Case& c : cases) {
        FSharedHolder<GAction> action(editAction(c.name));
        viewer->getSelection()->removeAll();
        EXPECT_EQ(send(editor, GAction::canPerformMessage, action.get()), c.empty) << c.name;
        viewer->getSelection()->add(boxes[1]);
        EXPECT_EQ(send(editor, GAction::canPerformMessage, action.get()), c.selected) << c.name;
    }
}

TEST_F(EditorRoutingTest, ArrowKeysNavigateWithShiftButNotWithControlOrAlt) {
    editor->keyDown(UKeyCode(0, UKeyCode::codeLeft, 0));
    editor->keyDown(UKeyCode(0, UKeyCode::codeDown, UController::shiftBit));
    editor->keyDown(UKeyCode(0, UKeyCode::codeUp, UController::controlBit));
    editor->keyDown(UKeyCode(0, UKeyCode::codeRight, UController::altBit));
    EXPECT_EQ(editor->navigated, (std::vector<std::pair<int, int>> { { UKeyCode::codeLeft, 0 },
                                                                     { UKeyCode::codeDown, UController::shiftBit } }));
}

TEST_F(EditorRoutingTest, ManipulationBracketsFromOutsideReachSetManipulating) {
    FMessage begin(GEditor::beginManipulationMessage);
    FMessage end(GEditor::endManipulationMessage);
    EXPECT_EQ(editor->handleMessage(&begin), 1);
    EXPECT_EQ(editor->handleMessage(&end), 1);
    EXPECT_EQ(editor->manipulating, (std::vector<bool> { true, false }));
}

TEST_F(EditorRoutingTest, ANestedViewerKnowsItsEditorButStaysOutOfItsList) {
    auto* nested = new BoxViewer(URect(200, 100, 300, 200));
    viewer->addSubview(nested);
    pump();
    EXPECT_EQ(nested->getEditor(), editor);
    EXPECT_EQ(editor->getViewCount(), 1);
    viewer->removeSubview(nested);
    EXPECT_EQ(nested->getEditor(), nullptr);
    nested->release();
}

// ---- Tool bar, tool group and tool buttons -------------------------------------------------

class ToolBarTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        group = new GToolGroup(0);
        group->addTool(new GSelectTool);
        option = group->addOptionTool(new GDrawTool);
        option->addOption("Fine", 1);
        option->addOption("Coarse", 2);
        multi = group->addMultiTool(new GLineTool);
        multi->addTool(new GSizeTool(nullptr, GSizeTool::rightEdge));
        toolBar = new UView(URect(), "Tools");
        toolBar->addSubview(group);
        editor->setToolBar(toolBar);
        pump();
    }

    void pressButton(int index, std::vector<int> keys = {}) {
        const UPoint point = onScreen(group->getButton(index), 5, 5);
        backend->moveMouse({ point.x, point.y });
        backend->click({ point.x, point.y }, win::MouseButton::left, ms);
        std::int64_t at = 50 * ms;
        for (int key : keys) {
            backend->pressKey(key, 0, false, at);
            at += 10 * ms;
        }
        runFor(at + 800 * ms);
    }

    const char* viewerTool() const { return viewer->getTool() ? viewer->getTool()->getClassName() : ""; }

    GToolGroup* group { nullptr };
    GOptionToolButton* option { nullptr };
    GMultiToolButton* multi { nullptr };
    UView* toolBar { nullptr };
};

int countFrames(const UView* view) {
    int count = 0;
    for (UView* sub = view->getFirstSubview(); sub; sub = view->getNextSubview(sub)) count += sub->isKindOf("UFrame");
    return count;
}

TEST_F(ToolBarTest, TheToolBarSitsUnderTheTopEdgeWithOneRuleAndItsGroupChoosesTheFirstTool) {
    EXPECT_EQ(toolBar->getFrame(), URect(8, 8, 392, 38));
    EXPECT_EQ(editor->findToolGroup(), group);
    EXPECT_STREQ(viewerTool(), "GSelectTool") << "the group's selected tool reached the views as it appeared";
    EXPECT_EQ(group->getSelectedToolIndex(), 0);
    auto* second = new UView(URect(), "Other tools");
    editor->setToolBar(second);
    EXPECT_EQ(countFrames(editor), 1) << "replacing a tool bar keeps the one rule";
    EXPECT_EQ(editor->findToolGroup(), nullptr);
    toolBar->release();
}

TEST_F(ToolBarTest, AnOptionButtonSelectsFirstAndOffersItsOptionsWhenPressedAgain) {
    pressButton(1);
    EXPECT_STREQ(viewerTool(), "GDrawTool");
    EXPECT_EQ(editor->configured, (std::vector<int> { 1 })) << "the current option is applied again";
    EXPECT_EQ(group->getSelectedToolIndex(), 1);
    EXPECT_EQ(group->getButtonValue(0)->getValue(), 0);

    pressButton(1, { win::VK_DOWN, win::VK_DOWN, win::VK_RETURN });
    EXPECT_EQ(editor->configured, (std::vector<int> { 1, 2 }));
    EXPECT_EQ(option->getCurrentOption(), 1);

    editor->configureAnswer = 0;
    pressButton(1, { win::VK_DOWN, win::VK_RETURN });
    EXPECT_EQ(editor->configured, (std::vector<int> { 1, 2, 1 }));
    EXPECT_EQ(option->getCurrentOption(), 1) << "a refused option stays unchosen";
}

TEST_F(ToolBarTest, AMultiToolButtonCarriesTheToolChosenFromItsPopup) {
    pressButton(2);
    EXPECT_STREQ(viewerTool(), "GLineTool");
    pressButton(2, { win::VK_DOWN, win::VK_DOWN, win::VK_RETURN });
    EXPECT_STREQ(viewerTool(), "GSizeTool");
    EXPECT_STREQ(multi->getTool()->getClassName(), "GSizeTool");
    EXPECT_EQ(multi->getTitle(), "Size Objects");
    EXPECT_EQ(group->getSelectedToolIndex(), 2);
}

TEST_F(ToolBarTest, SelectingTheToolThatIsOnHandsItToTheEditorAgain) {
    GTool* before = viewer->getTool();
    EXPECT_TRUE(group->selectToolAt(0));
    EXPECT_NE(viewer->getTool(), before) << "a fresh copy";
    EXPECT_TRUE(group->selectToolByClass("GLineTool"));
    EXPECT_STREQ(viewerTool(), "GLineTool");
    EXPECT_FALSE(group->selectToolByClass("GEraseTool"));
    EXPECT_FALSE(group->selectToolAt(7));
}

// A picture of one colour, or a button frame of four states, a colour each.
FSharedHolder<UBitmap> paintedBitmap(int width, const std::vector<std::uint32_t>& rowColors, int rowHeight) {
    FSharedHolder<UBitmap> bitmap(new UBitmap(UPoint(width, rowHeight * static_cast<int>(rowColors.size()))));
    DrawSurface* pixels = bitmap->getHandle();
    pixels->beginDirectAccess();
    for (int y = 0; y < bitmap->getHeight(); ++y)
        for (int x = 0; x < width; ++x) pixels->setPixel(x, y, rowColors[static_cast<std::size_t>(y / rowHeight)]);
    pixels->endDirectAccess({ 0, 0, width, bitmap->getHeight() });
    return bitmap;
}

// The tool bar of ToolBarTest, built after the program handed over the
// button frames and the tool icons.
class FramedToolBarTest : public ToolBarTest {
protected:
    void SetUp() override {
        GToolButton::setButtonFrame(buttonFrame.get());
        GToolButton::setOptionFrame(optionFrame.get());
        GTool::setIcon(GTool::Icon::line, lineIcon.get());
        GTool::setIcon(GTool::Icon::size, sizeIcon.get());
        ToolBarTest::SetUp();
    }
    void TearDown() override {
        ToolBarTest::TearDown();
        GToolButton::setButtonFrame(nullptr);
        GToolButton::setOptionFrame(nullptr);
        GTool::setIcon(GTool::Icon::line, nullptr);
        GTool::setIcon(GTool::Icon::size, nullptr);
    }
    // How many pixels of the editor have the colour.
    int pixelsOfColor(std::uint32_t color) const {
        const std::vector<std::uint32_t> all = allPixelsOf(editor);
        return static_cast<int>(std::count(all.begin(), all.end(), color));
    }

    // Off, pressed, on, pressed while on.
    const std::vector<std::uint32_t> plainStates { 0xFF100000, 0xFF200000, 0xFF300000, 0xFF400000 };
    const std::vector<std::uint32_t> optionStates { 0xFF001000, 0xFF002000, 0xFF003000, 0xFF004000 };
    const std::uint32_t lineColor { 0xFF000050 };
    const std::uint32_t sizeColor { 0xFF000060 };
    FSharedHolder<UBitmap> buttonFrame { paintedBitmap(28, plainStates, 30) };
    FSharedHolder<UBitmap> optionFrame { paintedBitmap(28, optionStates, 30) };
    FSharedHolder<UBitmap> lineIcon { paintedBitmap(8, { lineColor }, 8) };
    FSharedHolder<UBitmap> sizeIcon { paintedBitmap(8, { sizeColor }, 8) };
};

TEST_F(FramedToolBarTest, ButtonsAreIconSwitchesDrawnInTheirStateAndAMultiToolShowsTheCarriedIcon) {
    EXPECT_TRUE(group->isKindOf("URadioGroup"));
    auto* select = dynamic_cast<GToolButton*>(group->getButton(0));
    ASSERT_NE(select, nullptr);
    EXPECT_TRUE(select->isKindOf("UIconSwitch"));
    EXPECT_EQ(select->getBitmap(), buttonFrame.get());
    EXPECT_EQ(option->getBitmap(), optionFrame.get()) << "option buttons show that a menu is there";
    EXPECT_EQ(multi->getBitmap(), optionFrame.get());
    EXPECT_EQ(multi->getIcon(), lineIcon.get());
    EXPECT_EQ(select->getFrame(), URect(0, 0, 28, 30));

    EXPECT_GT(pixelsOfColor(plainStates[2]), 0) << "the select button is drawn on";
    EXPECT_EQ(pixelsOfColor(plainStates[0]), 0);
    EXPECT_EQ(pixelsOfColor(optionStates[0]), 2 * 28 * 30 - 64) << "two option-framed buttons off, one icon";
    EXPECT_EQ(pixelsOfColor(lineColor), 64);

    pressButton(2);
    EXPECT_STREQ(viewerTool(), "GLineTool");
    EXPECT_EQ(select->getValue(), 0) << "the group turned the select button off";
    EXPECT_EQ(pixelsOfColor(plainStates[0]), 28 * 30);
    EXPECT_EQ(pixelsOfColor(optionStates[2]), 28 * 30 - 64) << "the multi-tool button is drawn on";

    pressButton(2, { win::VK_DOWN, win::VK_DOWN, win::VK_RETURN });
    EXPECT_STREQ(viewerTool(), "GSizeTool");
    EXPECT_EQ(multi->getIcon(), sizeIcon.get()) << "the carried tool's icon";
    EXPECT_EQ(pixelsOfColor(sizeColor), 64);
    EXPECT_EQ(pixelsOfColor(lineColor), 0);
}

TEST_F(EditorRoutingTest, CellsFollowTheButtonFrameAndTheTenthButtonStartsAtNineCells) {
    EXPECT_EQ(GToolButton::getCellWidth(), 28);
    EXPECT_EQ(GToolButton::getCellHeight(), 30);
    FSharedHolder<UBitmap> frame(new UBitmap(UPoint(32, 100)));
    GToolButton::setButtonFrame(frame.get());
    EXPECT_EQ(GToolButton::getCellHeight(), 25);
    FSharedHolder<GToolGroup> group(new GToolGroup(4));
    for (int i = 0; i < 10; ++i) group->addTool(new GSelectTool);
    EXPECT_EQ(group->getButton(9)->getFrame(), URect(9 * 32, 0, 10 * 32, 25));
    EXPECT_EQ(group->getFrame(), URect(4, 0, 4 + 10 * 32, 25));
    group->addSubview(new UView(URect(0, 0, 5, 5), "not a button"));
    EXPECT_EQ(group->countToolButtons(), 10);
    EXPECT_EQ(group->getSelectedToolIndex(), -1);
    GToolButton::setButtonFrame(nullptr);
}

}  // namespace
