// The studio's device panels: their makers in name order, the commands of the
// Devices menu that open, raise and close them.

#include "devices/PStudio.h"

#include "collect/FMessage.h"
#include "devices/PPanelMaker.h"
#include "graphed/GAction.h"
#include "graphed/GCommandManager.h"
#include "gui/application/UController.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"

#include <algorithm>
#include <utility>

namespace {

constexpr const char* devicesCategory { "Devices" };

}  // namespace

bool PStudio::addPanelMaker(const char* name, const void* owner, std::function<CmObject*()> maker) {
    auto made = std::make_unique<PPanelMaker>(name, owner, std::move(maker));
    const auto place = std::upper_bound(panelMakers.begin(), panelMakers.end(), made, [](const auto& a, const auto& b) {
        return a->getName().compare(b->getName()) < 0;
    });
    panelMakers.insert(place, std::move(made));
    if (GCommandManager* commands = GCommandManager::getGlobal())
        commands->findOrAddCommand(devicesCategory, name, nullptr);
    changed(0);
    return true;
}

bool PStudio::removePanelMaker(const char* name, const void* owner) {
    const auto found = std::find_if(panelMakers.begin(), panelMakers.end(),
                                    [&](const auto& maker) { return maker->isOf(name, owner); });
    const bool removed = found != panelMakers.end();
    if (removed) panelMakers.erase(found);
    changed(0);
    return removed;
}

bool PStudio::getPanelMakerName(int index, CmText& name) const {
    if (index < 0 || index >= getPanelMakerCount()) return false;
    name = panelMakers[static_cast<std::size_t>(index)]->getName();
    return true;
}

bool PStudio::togglePanel(int index) {
    if (index < 0 || index >= getPanelMakerCount()) return false;
    return panelMakers[static_cast<std::size_t>(index)]->toggle();
}

bool PStudio::togglePanelByName(const char* name) {
    for (const auto& maker : panelMakers)
        if (maker->getName() == name) return maker->toggle();
    return false;
}

void PStudio::fillPanelMenu(UMenu* menu) {
    for (int i = 0; i < getPanelMakerCount(); ++i)
        menu->appendItem(panelMakers[static_cast<std::size_t>(i)]->getName().getChars(), firstPanelTag + i, this);
}

// A "Devices" action counts as handled only when it opened a panel; "Setup" and
// names without a panel are left to other targets. The panel strip that "Show
// Panels" brings is not part of the program, so that action is left too.
int PStudio::handlePanelMessage(FMessage* message) {
    if (message->isId(UController::menuChosenMessage) || message->isId(UController::menuEnableMessage)) {
        const auto* item = static_cast<const UMenuItem*>(message->getObjectAttribute(UController::menuItemAttribute));
        if (!item || item->getTag() < firstPanelTag || item->getTag() > lastPanelTag) return 0;
        if (message->isId(UController::menuEnableMessage)) return 1;
        togglePanel(item->getTag() - firstPanelTag);
        return 1;
    }
    const bool submitted = message->isId(GAction::submitMessage);
    if (!submitted && !message->isId(GAction::canPerformMessage)) return 0;
    const auto* action = static_cast<const GAction*>(message->getObjectAttribute(GAction::actionAttribute));
    if (!action || action->getCategory() != devicesCategory) return 0;
    const char* name = action->getName().getChars();
    const bool known = std::any_of(panelMakers.begin(), panelMakers.end(),
                                   [&](const auto& maker) { return maker->getName() == name; });
    if (!known) return 0;
    if (!submitted) return 1;
    return togglePanelByName(name) ? 1 : 0;
}
