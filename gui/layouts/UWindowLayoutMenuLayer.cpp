#include "gui/layouts/UWindowLayoutMenuLayer.h"

#include "gui/application/UController.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "gui/menus/UWindowMenu.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"

#include <cstring>

namespace {

void retitle(UMenuBar* bar, const char* title) {
    UWindowMenu* menu = bar ? bar->getWindowMenu() : nullptr;
    if (menu && std::strcmp(menu->getTitle().getChars(), title) != 0) menu->setTitle(title);
}

}  // namespace

void UWindowLayoutMenuLayer::install() {
    static UWindowLayoutMenuLayer layer;
    UWindowManager::setMenuLayer(&layer);
}

CmObject* UWindowLayoutMenuLayer::createMenu(const char* title) {
    return new UMenu(title);
}

void UWindowLayoutMenuLayer::fillMenu(CmObject* menu, const std::vector<Item>& items) {
    auto* layoutMenu = static_cast<UMenu*>(menu);
    layoutMenu->removeAll();
    UWindowManager* manager = UWindowManager::peekInstance();
    for (const Item& item : items) {
        if (item.isSeparator()) {
            layoutMenu->appendItem(UMenuItem::separatorText, 0, nullptr);
            continue;
        }
        UMenuItem* entry = layoutMenu->appendItem(item.text.c_str(), item.commandId, manager);
        entry->setFixed(true);
        entry->setEnabled(item.enabled);
        if (item.checkable) entry->setChecked(item.checked);
    }
}

void UWindowLayoutMenuLayer::setWindowMenuTitle(const char* title) {
    const UController* controller = UController::get();
    if (!controller) return;
    if (UMenuBar* bar = controller->getMenuBar()) {
        retitle(bar, title);
        return;
    }
    // Without the application's bar, every document window's bar carries a Window menu.
    UDesktop* desktop = UDesktop::get();
    if (!desktop) return;
    for (UWindow* window : desktop->getAllWindows()) retitle(window->getMenuBar(), title);
}
