// The menu bar: title mnemonics, command dispatch (the edit view first),
// greying, and the Window menu's entries, overflow and commands, with MDI.

#include "gui/menus/UMenuBar.h"
#include "collect/FMessage.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/menus/UWindowMenu.h"
#include "gui/windows/UDocWindow.h"
#include "gui/windows/UWindowPlane.h"
#include "platform/win/Keys.h"
#include "platform/win/Mdi.h"
#include "platform/win/MenuFlags.h"
#include "platform/win/MenuLayout.h"
#include "platform/win/Messages.h"
#include "platform/win/Metrics.h"
#include "platform/win/SystemMetrics.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CommandTarget : public CmObject {
public:
    int handleMessage(FMessage* message) override {
        if (message->isId(UController::menuChosenMessage))
            tags.push_back(message->getIntAttribute(UController::tagAttribute));
        return 1;
    }
    std::vector<std::int32_t> tags;
};

class EditView : public UView {
public:
    EditView() : UView(URect(0, 0, 10, 10), "edit") { }
    int handleMessage(FMessage* message) override {
        if (message->isId(UController::menuChosenMessage))
            tags.push_back(message->getIntAttribute(UController::tagAttribute));
        return 1;
    }
    std::vector<std::int32_t> tags;
};

class StubbornWindow : public UDocWindow {
public:
    using UDocWindow::UDocWindow;
    bool canClose() override { return false; }
};

}  // namespace

class UMenuBarTest : public WindowTest {
protected:
    UMenuBarTest() { noMdi = 0; }

    void SetUp() override {
        WindowTest::SetUp();
        bar = new UMenuBar;
        file = new UMenu("File");
        open = file->appendItem("Open", 2, &target);
        format = new UMenu("Format");
        edit = new UMenu("Edit");
        copy = edit->appendItem("Copy", 11, &target);
        bar->addMenu(file);
        bar->addMenu(format);
        bar->addMenu(edit);
        bar->addWindowMenu();
        controller->setMenuBar(bar);
        bar->release();
    }

    UDocWindow* openDocument(const char* title, int index = 0) {
        auto* window =
            new UDocWindow(URect(20 + 10 * index, 20 + 10 * index, 320, 220), UDocWindow::defaultStyle(), title);
        desktop->addOwnedWindow(window);
        window->show();
        pump();
        return window;
    }

    std::vector<std::string> entryTexts() const {
        std::vector<std::string> texts;
        UWindowMenu* menu = bar->getWindowMenu();
        for (int i = menu->getFirstWindowIndex(); i < menu->getItemCount(); ++i) {
            texts.emplace_back(menu->getItemAt(i)->getText().getChars());
        }
        return texts;
    }

    void choose(std::int32_t tag) {
        UMenuItem* item = bar->getWindowMenu()->findItemByTag(tag);
        ASSERT_NE(item, nullptr);
        item->choose();
        pump();
    }

    CommandTarget target;
    UMenuBar* bar { nullptr };
    UMenu* file { nullptr };
    UMenu* format { nullptr };
    UMenu* edit { nullptr };
    UMenuItem* open { nullptr };
    UMenuItem* copy { nullptr };
};

TEST_F(UMenuBarTest, TitlesGetMnemonicsAndTheFrameShowsTheBar) {
    const win::MenuHandle native = bar->getHandle();
    EXPECT_EQ(system->getMenu(controller->getFrameWindow()), native);
    EXPECT_EQ(system->getMenus().getMenuString(native, 0, win::MF_BYPOSITION), "&File");
    EXPECT_EQ(system->getMenus().getMenuString(native, 1, win::MF_BYPOSITION), "F&ormat");
    EXPECT_EQ(system->getMenus().getMenuString(native, 2, win::MF_BYPOSITION), "&Edit");
    EXPECT_EQ(system->getMenus().getMenuString(native, 3, win::MF_BYPOSITION), "&Window");
    // The strip is drawn in the menu colour with dark text on it.
    pump();
    const win::SurfaceBuffer pixels = backend->getSurfaceBuffer(system->getWindowSurface(controller->getFrameWindow()));
    const win::Rect strip = system->getMenuBarRect(controller->getFrameWindow());
    const std::uint32_t menuColor = win::SystemMetrics::getColor(win::COLOR_MENU);
    const std::uint32_t menuArgb =
        0xFF000000u | ((menuColor & 0xFF) << 16) | (menuColor & 0xFF00) | ((menuColor >> 16) & 0xFF);
    EXPECT_EQ(pixels.pixelAt(strip.right - 3, strip.top + 3), menuArgb);
    int dark = 0;
    for (int x = strip.left; x < strip.left + 40; ++x) {
        for (int y = strip.top; y < strip.bottom; ++y) dark += (pixels.pixelAt(x, y) & 0xFF) < 0x40 ? 1 : 0;
    }
    EXPECT_GT(dark, 10) << "the File title";

    bar->setDisabled(true);
    EXPECT_TRUE(system->getMenus().getMenuState(native, 0, win::MF_BYPOSITION) & win::MF_GRAYED);
    EXPECT_TRUE(system->getMenus().getMenuState(file->getHandle(), 0, win::MF_BYPOSITION) & win::MF_GRAYED);
    bar->setDisabled(false);
    EXPECT_FALSE(system->getMenus().getMenuState(native, 0, win::MF_BYPOSITION) & win::MF_GRAYED);
}

TEST_F(UMenuBarTest, EditCommandsGoToTheEditViewFirstAndADetachedBarDispatchesNothing) {
    auto* window = openDocument("Doc");
    auto* view = new EditView;
    window->addSubview(view);
    controller->setEditView(view);
    system->sendMessage(controller->getFrameWindow(), win::WM_COMMAND, static_cast<win::WParam>(copy->getCommandId()),
                        0);
    EXPECT_EQ(view->tags, (std::vector<std::int32_t> { 11 }));
    EXPECT_TRUE(target.tags.empty());
    system->sendMessage(controller->getFrameWindow(), win::WM_COMMAND, static_cast<win::WParam>(open->getCommandId()),
                        0);
    EXPECT_EQ(target.tags, (std::vector<std::int32_t> { 2 })) << "not an Edit command";
    controller->setEditView(nullptr);

    bar->retain();
    bar->detach();
    target.tags.clear();
    EXPECT_FALSE(bar->dispatchCommand(open->getCommandId()));
    EXPECT_TRUE(target.tags.empty());
    bar->attach(nullptr);
    bar->release();
}

TEST_F(UMenuBarTest, TheWindowMenuHoldsTenWindowsAndTheRestWait) {
    std::vector<UDocWindow*> windows;
    for (int i = 0; i < 11; ++i) windows.push_back(openDocument(("Doc " + std::to_string(i)).c_str(), i));
    UWindowMenu* menu = bar->getWindowMenu();
    EXPECT_EQ(menu->getWindowEntryCount(), UWindowMenu::maxWindowEntries);
    EXPECT_EQ(menu->indexOfWindow(windows[10]), -1);
    EXPECT_TRUE(menu->getOverflowWindows().includes(windows[10]));
    windows[3]->close();
    pump();
    EXPECT_EQ(menu->getWindowEntryCount(), UWindowMenu::maxWindowEntries);
    EXPECT_GE(menu->indexOfWindow(windows[10]), menu->getFirstWindowIndex()) << "the waiting window moved in";
    EXPECT_TRUE(menu->getOverflowWindows().isEmpty());
    // An entry follows its window's title and chooses its window.
    windows[0]->setTitle("Renamed");
    EXPECT_EQ(entryTexts().front(), "Renamed");
    menu->getItemAt(menu->indexOfWindow(windows[0]))->choose();
    pump();
    EXPECT_EQ(controller->getActiveDocumentWindow(), windows[0]);
}

TEST_F(UMenuBarTest, AnOwnedWindowIsListedRightAfterItsOwnerIndented) {
    UDocWindow* first = openDocument("First");
    openDocument("Second", 1);
    auto* dialog = new UDocWindow(URect(40, 40, 200, 140), UDocWindow::defaultStyle(), "Settings");
    first->addOwnedWindow(dialog);
    dialog->show();
    pump();
    EXPECT_EQ(entryTexts(), (std::vector<std::string> { "First", "  Settings", "Second" }));
}

TEST_F(UMenuBarTest, CloseAllPassesOverAWindowThatRefuses) {
    openDocument("One");
    auto* stubborn = new StubbornWindow(URect(30, 30, 330, 230), UDocWindow::defaultStyle(), "Stubborn");
    desktop->addOwnedWindow(stubborn);
    stubborn->show();
    pump();
    openDocument("Three", 2);
    choose(UWindowMenu::closeAllTag);
    EXPECT_EQ(entryTexts(), (std::vector<std::string> { "Stubborn" }));
    EXPECT_EQ(desktop->getDocumentPlane()->getWindows(), (std::vector<UWindow*> { stubborn }));
    stubborn->destroy();
}

TEST_F(UMenuBarTest, WindowCommandsArrangeMinimizeAndRestoreTheDocuments) {
    UDocWindow* first = openDocument("First");
    UDocWindow* second = openDocument("Second", 1);
    const win::WindowHandle client = controller->getMdiClientWindow();
    win::Rect area;
    system->getClientRect(client, area);
    choose(UWindowMenu::tileVerticallyTag);
    win::Rect rect;
    system->getWindowRect(second->getHandle(), rect);
    win::Point origin;
    system->clientToScreen(client, origin);
    EXPECT_EQ(rect.left - origin.x, 0) << "the front window first";
    EXPECT_EQ(rect.width(), area.width() / 2);
    choose(UWindowMenu::minimizeAllTag);
    EXPECT_TRUE(first->isMinimized());
    EXPECT_TRUE(second->isMinimized());
    choose(UWindowMenu::restoreAllTag);
    EXPECT_FALSE(first->isMinimized());
    EXPECT_FALSE(second->isMinimized());
    choose(UWindowMenu::closeTag);
    EXPECT_EQ(desktop->getDocumentPlane()->getWindows().size(), 1u) << "the active window closed";
}

TEST_F(UMenuBarTest, TheWindowMenuCarriesTheWindowLayoutsAndItsTitleFollowsTheCurrentLayout) {
    UWindowMenu* menu = bar->getWindowMenu();
    UMenuItem* cascade = menu->findItemByTag(UWindowMenu::cascadeTag);
    ASSERT_NE(cascade, nullptr);
    UMenuItem* layoutsItem = menu->getItemAt(cascade->getPosition() + 2);
    ASSERT_NE(layoutsItem, nullptr);
    UMenu* layouts = layoutsItem->getSubMenu();
    ASSERT_NE(layouts, nullptr) << "after Cascade and a separator";
    EXPECT_STREQ(layouts->getTitle().getChars(), "Window Layouts");
    ASSERT_EQ(layouts->getItemCount(), 3) << "without layouts no separator ends the menu";
    EXPECT_STREQ(layouts->getItemAt(0)->getText().getChars(), getTranslatedString(&UWindowManager::newItemText));
    UMenuItem* lock = layouts->findItemByTag(UWindowManager::lockCommandId);
    ASSERT_NE(lock, nullptr);
    EXPECT_FALSE(lock->isEnabled()) << "no current layout";
    EXPECT_STREQ(menu->getTitle().getChars(), "Window");

    // New... stores the open windows in "Layout 1", which the menu lists
    // checked, once Return confirms the name the naming dialog proposes.
    openDocument("First");
    backend->pressKey(win::VK_RETURN, '\r', false, 50 * ms);
    backend->releaseKey(win::VK_RETURN, false, 51 * ms);
    layouts->getItemAt(0)->choose();
    EXPECT_FALSE(controller->isInModalLoop());
    pump();
    layouts = menu->getItemAt(cascade->getPosition() + 2)->getSubMenu();
    UMenuItem* first = layouts->findItemByTag(UWindowManager::firstLayoutCommandId);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->getText().getChars(), "1 - Layout 1");
    EXPECT_TRUE(first->isChecked());
    EXPECT_STREQ(menu->getTitle().getChars(), "Window 1");

    // Locking marks the number in the title and the item.
    lock = layouts->findItemByTag(UWindowManager::lockCommandId);
    ASSERT_TRUE(lock->isEnabled());
    lock->choose();
    pump();
    EXPECT_STREQ(menu->getTitle().getChars(), "Window (1)");
    EXPECT_TRUE(layouts->findItemByTag(UWindowManager::lockCommandId)->isChecked());
    EXPECT_STREQ(layouts->findItemByTag(UWindowManager::firstLayoutCommandId)->getText().getChars(), "(1) - Layout 1");
}

TEST_F(UMenuBarTest, TheWindowMenusCommandsNeedDocumentsItMarksTheActiveOneAndEndsWithoutASeparator) {
    UWindowMenu* menu = bar->getWindowMenu();
    const std::int32_t commands[] {
        UWindowMenu::closeTag,      UWindowMenu::closeAllTag,         UWindowMenu::minimizeAllTag,
        UWindowMenu::restoreAllTag, UWindowMenu::tileHorizontallyTag, UWindowMenu::tileVerticallyTag,
        UWindowMenu::cascadeTag
    };
    const auto lastIsSeparator = [&] { return menu->getItemAt(menu->getItemCount() - 1)->isSeparator(); };
    menu->update();
    for (std::int32_t tag : commands) EXPECT_FALSE(menu->findItemByTag(tag)->isEnabled()) << "no document: " << tag;
    EXPECT_FALSE(lastIsSeparator());
    EXPECT_EQ(menu->getWindowEntryCount(), 0);

    UDocWindow* first = openDocument("First", 0);
    UDocWindow* second = openDocument("Second", 1);
    menu->update();
    for (std::int32_t tag : commands) EXPECT_TRUE(menu->findItemByTag(tag)->isEnabled()) << "documents: " << tag;
    ASSERT_EQ(menu->getWindowEntryCount(), 2);
    EXPECT_TRUE(menu->getItemAt(menu->getFirstWindowIndex() - 1)->isSeparator()) << "the entries below a separator";
    EXPECT_EQ(controller->getActiveDocumentWindow(), second);
    EXPECT_TRUE(menu->getItemAt(menu->indexOfWindow(second))->isChecked()) << "the active document is marked";
    EXPECT_FALSE(menu->getItemAt(menu->indexOfWindow(first))->isChecked());

    first->select();
    pump();
    menu->update();
    EXPECT_TRUE(menu->getItemAt(menu->indexOfWindow(first))->isChecked());
    EXPECT_FALSE(menu->getItemAt(menu->indexOfWindow(second))->isChecked());

    first->close();
    second->close();
    pump();
    menu->update();
    EXPECT_EQ(menu->getWindowEntryCount(), 0);
    EXPECT_FALSE(lastIsSeparator()) << "the separator went with the last entry";
    EXPECT_FALSE(menu->findItemByTag(UWindowMenu::cascadeTag)->isEnabled());
}
