#include "media/PPoolContextMenu.h"

#include "collect/CmText.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "graphed/GAction.h"
#include "graphed/GActionAttribute.h"
#include "graphed/GCommand.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "gui/windows/UWindow.h"

#include <string>
#include <vector>

namespace {

bool isLeftOut(const CmText& category) {
    return category == "File" || category == "Project" || category == "Edit";
}

}  // namespace

UMenu* PPoolContextMenu::build(UMenuBar* bar, UWindow* window) {
    auto* menu = new UMenu(menuTitle);
    if (!bar || !window) return menu;
    for (int i = 0; i < bar->getMenuCount(); ++i) {
        UMenu* each = bar->getMenuAt(i);
        if (each->getTitle() == poolMenuTitle) copyItems(each, menu);
    }
    FSharedHolder<GAction> probe(new GAction);
    bool separatorDone = false;
    for (int i = 0; i < bar->getMenuCount(); ++i) {
        UMenu* each = bar->getMenuAt(i);
        if (each->getTitle() != poolMenuTitle) collectOffered(each, menu, window, probe.get(), separatorDone);
    }
    return menu;
}

void PPoolContextMenu::copyItems(UMenu* from, UMenu* into) {
    for (int i = 0; i < from->getItemCount(); ++i) {
        UMenuItem* item = from->getItemAt(i);
        if (UMenu* submenu = item->getSubMenu()) {
            auto* copy = new UMenu(submenu->getTitle().getChars());
            copyItems(submenu, copy);
            into->appendSubMenu(copy);
            continue;
        }
        into->appendItem(item->getText().getChars(), item->getTag(), item->getTarget());
    }
}

void PPoolContextMenu::collectOffered(UMenu* scanned, UMenu* into, UWindow* window, GAction* probe,
                                      bool& separatorDone) {
    std::vector<UMenuItem*> offered;
    std::vector<UMenu*> submenus;
    for (int i = 0; i < scanned->getItemCount(); ++i) {
        UMenuItem* item = scanned->getItemAt(i);
        if (UMenu* submenu = item->getSubMenu())
            submenus.push_back(submenu);
        else if (isOffered(item->getTarget(), window, probe))
            offered.push_back(item);
    }
    if (!offered.empty() && !separatorDone) {
        if (into->getItemCount() > 0) into->appendItem(UMenuItem::separatorText, 0, nullptr);
        separatorDone = true;
    }
    if (offered.size() == 1) {
        const std::string text =
            std::string(scanned->getTitle().getChars()) + titleJoint + offered.front()->getText().getChars();
        into->appendItem(text.c_str(), offered.front()->getTag(), offered.front()->getTarget());
    } else if (offered.size() > 1) {
        auto* submenu = new UMenu(scanned->getTitle().getChars());
        for (UMenuItem* item : offered)
            submenu->appendItem(item->getText().getChars(), item->getTag(), item->getTarget());
        into->appendSubMenu(submenu);
    }
    for (UMenu* submenu : submenus) collectOffered(submenu, into, window, probe, separatorDone);
}

bool PPoolContextMenu::isOffered(CmObject* target, UWindow* window, GAction* probe) {
    auto* command = dynamic_cast<GCommand*>(target);
    if (!command || isLeftOut(command->getCategory())) return false;
    probe->setCategory(command->getCategory().getChars());
    probe->setName(command->getName().getChars());
    FMessage query(GAction::canPerformMessage);
    query.addObjectAttribute(GAction::actionAttribute, probe, false);
    return window->handleMessage(&query) > 0;
}
