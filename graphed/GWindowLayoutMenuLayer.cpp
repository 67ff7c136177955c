#include "graphed/GWindowLayoutMenuLayer.h"

#include "graphed/GApplication.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"

void GWindowLayoutMenuLayer::install() {
    static GWindowLayoutMenuLayer layer;
    UWindowManager::setMenuLayer(&layer);
}

void GWindowLayoutMenuLayer::fillMenu(CmObject* menu, const std::vector<Item>& items) {
    UApplication* running = UApplication::get();
    auto* application = running && running->isKindOf("GApplication") ? static_cast<GApplication*>(running) : nullptr;
    if (!application) {
        UWindowLayoutMenuLayer::fillMenu(menu, items);
        return;
    }
    auto* layoutMenu = static_cast<UMenu*>(menu);
    layoutMenu->removeAll();
    for (const Item& item : items) {
        if (item.isSeparator()) {
            layoutMenu->appendItem(UMenuItem::separatorText, 0, nullptr);
            continue;
        }
        UMenuItem* entry = nullptr;
        if (item.commandName.empty()) {
            entry = layoutMenu->appendItem(item.text.c_str(), item.commandId, UWindowManager::peekInstance());
        } else {
            entry = application->addCommandItem(layoutMenu, item.commandCategory.c_str(), item.commandName.c_str(),
                                                item.text.c_str(), -1, item.commandId);
        }
        // The manager decides the state, not the target when the menu opens.
        entry->setFixed(true);
        entry->setEnabled(item.enabled);
        if (item.checkable) entry->setChecked(item.checked);
    }
}
