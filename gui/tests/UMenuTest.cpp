// Menus and menu items: native entries, mnemonics, states from the targets,
// shortcuts, commands and context menus.

#include "gui/menus/UMenu.h"
#include "collect/FMessage.h"
#include "gui/menus/UMenuItem.h"
#include "platform/win/Keys.h"
#include "platform/win/MenuFlags.h"
#include "platform/win/MenuLayout.h"
#include "platform/win/Messages.h"
#include "platform/win/Metrics.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A target that answers the enable query as told and records what it hears.
class ItemTarget : public CmObject {
public:
    int handleMessage(FMessage* message) override {
        heard.push_back(message->getId());
        tags.push_back(message->getIntAttribute(UController::tagAttribute));
        items.push_back(static_cast<UMenuItem*>(message->getObjectAttribute(UController::menuItemAttribute)));
        if (message->isId(UController::menuEnableMessage)) return enabled ? 1 : 0;
        return 1;
    }
    bool enabled { true };
    std::vector<std::int32_t> heard;
    std::vector<std::int32_t> tags;
    std::vector<UMenuItem*> items;
};

}  // namespace

class UMenuTest : public WindowTest {
protected:
    std::string nativeText(UMenu* menu, int position) const {
        return system->getMenus().getMenuString(menu->getHandle(), static_cast<std::uint32_t>(position),
                                                win::MF_BYPOSITION);
    }
    int nativeState(UMenu* menu, int position) const {
        return system->getMenus().getMenuState(menu->getHandle(), static_cast<std::uint32_t>(position),
                                               win::MF_BYPOSITION);
    }
};

TEST_F(UMenuTest, MnemonicsAreLettersNoEarlierItemTookAndShowInTheNativeEntries) {
    auto* menu = new UMenu("File");
    menu->appendItem("Save", 4, nullptr);
    menu->appendItem("Save As...", 5, nullptr);
    menu->appendItem("-", 0, nullptr);
    menu->appendItem("Select All", 14, nullptr);
    EXPECT_EQ(menu->getItemAt(0)->getMnemonic(), 'S');
    EXPECT_EQ(menu->getItemAt(1)->getMnemonic(), 'a');
    EXPECT_EQ(menu->getItemAt(3)->getMnemonic(), 'e');
    EXPECT_EQ(nativeText(menu, 1), "S&ave As...");
    EXPECT_TRUE(nativeState(menu, 2) & win::MF_SEPARATOR);
    // Removing an item renumbers the others and chooses the letters again.
    menu->removeItem(menu->getItemAt(0));
    EXPECT_EQ(menu->getItemAt(0)->getPosition(), 0);
    EXPECT_EQ(menu->getItemAt(0)->getMnemonic(), 'S');
    EXPECT_EQ(nativeText(menu, 0), "&Save As...");
    // Case counts: "s" is another letter than "S"; an item without a free letter has none.
    EXPECT_EQ(UMenu::chooseMnemonics({ "Sa", "sa", "as", "--" }), (std::vector<int> { 'S', 's', 'a', 0 }));
    menu->release();
}

TEST_F(UMenuTest, DisplayTextsMarkTheMnemonicEscapeAmpersandsShowShortcutsAndCutLongTexts) {
    auto* menu = new UMenu("Edit");
    UMenuItem* item = menu->appendItem("Cut & Paste", 10, nullptr);
    item->setKey(UKeyCode('X', 0, UKeyCode::controlModifier));
    EXPECT_EQ(nativeText(menu, 0), "&Cut && Paste\tCtrl+X");
    UMenuItem* del = menu->appendItem("Delete", 13, nullptr);
    del->setKey(UKeyCode(0, UKeyCode::codeDelete, 0));
    EXPECT_EQ(nativeText(menu, 1), "&Delete\tDel");
    const std::string long120(120, 'x');
    UMenuItem* longItem = menu->appendItem(long120.c_str(), 1, nullptr);
    EXPECT_EQ(std::string(longItem->getText().getChars()), std::string(96, 'x') + "...");
    menu->release();
}

TEST_F(UMenuTest, TheTargetDecidesTheStateAndHearsTheChoice) {
    ItemTarget target;
    auto* menu = new UMenu("Edit");
    UMenuItem* copy = menu->appendItem("Copy", 11, &target);
    UMenuItem* orphan = menu->appendItem("Orphan", 99, nullptr);
    UMenuItem* fixed = menu->appendItem("Undo", 8, &target);
    fixed->setFixed(true);
    fixed->setEnabled(false);
    target.enabled = false;
    EXPECT_TRUE(menu->update());
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_FALSE(orphan->isEnabled()) << "no target and no submenu: disabled";
    EXPECT_TRUE(nativeState(menu, 0) & win::MF_GRAYED);
    target.enabled = true;
    menu->update();
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_FALSE(fixed->isEnabled()) << "a fixed item is left alone";
    EXPECT_EQ(nativeState(menu, 0) & win::MF_GRAYED, 0);

    target.heard.clear();
    EXPECT_TRUE(menu->dispatchCommand(copy->getCommandId()));
    EXPECT_EQ(target.heard, (std::vector<std::int32_t> { UController::menuChosenMessage }));
    EXPECT_EQ(target.tags.back(), 11);
    EXPECT_EQ(target.items.back(), copy);
    EXPECT_FALSE(menu->dispatchCommand(1));

    // A fixed menu is not asked; one disabled with the bar answers false.
    target.heard.clear();
    menu->setMenuFlags(menu->getMenuFlags() | UMenu::fixedFlag);
    EXPECT_TRUE(menu->update());
    EXPECT_TRUE(target.heard.empty());
    menu->setBarDisabled(true);
    EXPECT_FALSE(menu->update());
    EXPECT_TRUE(nativeState(menu, 0) & win::MF_GRAYED);
    menu->release();
}

TEST_F(UMenuTest, SubmenusAreFoundFirstAndFollowTheirItem) {
    ItemTarget target;
    auto* menu = new UMenu("Main");
    auto* sub = new UMenu("Recent");
    UMenuItem* inner = sub->appendItem("First", 7, &target);
    UMenuItem* opener = menu->appendSubMenu(sub);
    menu->appendItem("Outer", 7, &target);
    EXPECT_EQ(opener->getText(), "Recent");
    EXPECT_EQ(opener->getMnemonic(), 'R');
    EXPECT_EQ(menu->findItem(7, true), inner) << "depth first";
    EXPECT_EQ(menu->findItemByTag(7), menu->getItemAt(1)) << "this menu's items first";
    EXPECT_EQ(menu->getTotalItemCount(), 3);
    EXPECT_EQ(system->getMenus().getSubMenu(menu->getHandle(), 0), sub->getHandle());
    // Disabling the submenu greys its entry; a menu that may not be disabled refuses.
    EXPECT_TRUE(sub->setEnabled(false));
    EXPECT_TRUE(nativeState(menu, 0) & win::MF_GRAYED);
    sub->setMenuFlags(sub->getMenuFlags() | UMenu::alwaysEnabledFlag);
    sub->setEnabled(true);
    EXPECT_FALSE(sub->setEnabled(false));
    sub->setTitle("History");
    EXPECT_EQ(opener->getText(), "History");
    menu->release();
}

TEST_F(UMenuTest, ShortcutsChooseTheirItemButNotWithoutACharacter) {
    ItemTarget target;
    auto* menu = new UMenu("File");
    UMenuItem* save = menu->appendItem("Save", 4, &target);
    save->setKey(UKeyCode('S', 0, UKeyCode::controlModifier));
    UMenuItem* del = menu->appendItem("Delete", 13, &target);
    del->setKey(UKeyCode(0, UKeyCode::codeDelete, 0));
    EXPECT_TRUE(menu->handleKey(UKeyCode('s', 0, UKeyCode::controlModifier))) << "case is ignored";
    EXPECT_EQ(target.tags, (std::vector<std::int32_t> { 4 }));
    EXPECT_FALSE(menu->handleKey(UKeyCode('s', 0, 0))) << "modifiers must match";
    EXPECT_FALSE(menu->handleKey(UKeyCode(0, UKeyCode::codeDelete, 0))) << "Del is shown, not taken here";
    menu->release();
}

TEST_F(UMenuTest, AMenuTallerThanTheScreenBreaksIntoColumnsOnlyWhenAsked) {
    const int fits = system->getSystemMetrics(win::SM_CYFULLSCREEN) / UMenu::getItemHeight();
    for (const bool asked : { false, true }) {
        auto* menu = new UMenu("Long");
        if (asked) menu->setMenuFlags(menu->getMenuFlags() | UMenu::columnBreakFlag);
        for (int i = 0; i <= fits; ++i) menu->appendItem(("Entry " + std::to_string(i)).c_str(), i, nullptr);
        EXPECT_FALSE(nativeState(menu, fits - 1) & win::MF_MENUBARBREAK);
        EXPECT_EQ((nativeState(menu, fits) & win::MF_MENUBARBREAK) != 0, asked);
        EXPECT_EQ(menu->getColumnHeight(), UMenu::getItemHeight()) << "the column starts again either way";
        menu->release();
    }
}

TEST_F(UMenuTest, AContextMenuAnswersTheChosenPositionOrNothingAndLeavesNoClick) {
    ItemTarget target;
    auto* menu = new UMenu("Context");
    menu->appendItem("One", 1, &target);
    menu->appendItem("Two", 2, &target);
    const win::MenuLayout::Popup layout = win::MenuLayout::layoutPopup(*system->getMenus().find(menu->getHandle()));
    const UPoint at(300, 300);
    backend->click({ at.x + 20, at.y + (layout.items[1].top + layout.items[1].bottom) / 2 }, win::MouseButton::left,
                   20 * ms);
    std::int32_t tag = 0;
    EXPECT_EQ(menu->trackPopup(at, 0, &tag, 0), 1);
    EXPECT_EQ(tag, 2);
    EXPECT_EQ(target.tags.back(), 2) << "the choice reached the target";
    EXPECT_TRUE(menu->getItemAt(0)->isChecked()) << "the checked index";

    target.tags.clear();
    backend->click({ 20, 20 }, win::MouseButton::left, 20 * ms);
    tag = 0;
    EXPECT_EQ(menu->trackPopup(at, -1, &tag, 0), -1);
    EXPECT_EQ(tag, 0);
    EXPECT_TRUE(target.tags.empty());
    win::Message stray;
    EXPECT_FALSE(system->peekMessage(stray, {}, win::WM_LBUTTONDOWN, win::WM_MBUTTONUP, win::PM_NOREMOVE));
    menu->release();
}
