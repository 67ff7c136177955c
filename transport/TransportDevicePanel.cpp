// The transport device's panel and marker device: the panel is made by class
// name (it lives above this library), opened at activation when the defaults
// ask for it, toggled by "Panel" (whose menu items carry a check mark while it
// is open), and handed the input commands.

#include "transport/TransportDevice.h"

#include "collect/FClassRegistry.h"
#include "collect/FMessage.h"
#include "graphed/GAction.h"
#include "graphed/GCommand.h"
#include "gui/application/UController.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "storage/FDefaultPool.h"
#include "transport/TMarkerTarget.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr const char* panelInputCommands[] = { "Input Position", "Input Left Locator", "Input Right Locator" };

bool isPanelInputCommand(const char* name) {
    for (const char* command : panelInputCommands)
        if (std::strcmp(command, name) == 0) return true;
    return false;
}

// The items of the menu and its submenus that carry out the transport's "Panel".
void markPanelItems(const UMenu* menu, bool open) {
    for (int index = 0; menu && index < menu->getItemCount(); ++index) {
        UMenuItem* item = menu->getItemAt(index);
        if (const UMenu* sub = item->getSubMenu()) {
            markPanelItems(sub, open);
            continue;
        }
        const auto* command = dynamic_cast<const GCommand*>(item->getTarget());
        if (command && command->isNamed(TransportDevice::commandCategory, TransportDevice::panelCommand))
            item->setChecked(open);
    }
}

}  // namespace

// The shared menu bar and the bars of windows that have their own.
void TransportDevice::markPanelMenuItems() const {
    const std::vector<UMenuBar*> bars = UController::allMenuBars();
    const bool open = findPanel() != nullptr;
    for (const UMenuBar* bar : bars)
        for (int index = 0; index < bar->getMenuCount(); ++index) markPanelItems(bar->getMenuAt(index), open);
}

CmObject* TransportDevice::openWindow(int) {
    CmObject* made = FClassRegistry::newInstance(panelClassName);
    if (made && !dynamic_cast<UWindow*>(made)) {
        made->release();
        return nullptr;
    }
    return made;
}

UWindow* TransportDevice::findPanel() const {
    const UDesktop* desktop = UDesktop::get();
    return desktop ? desktop->findWindow(panelClassName, nullptr) : nullptr;
}

UWindow* TransportDevice::openPanel() {
    UDesktop* desktop = UDesktop::get();
    if (!desktop) return nullptr;
    if (UWindow* open = findPanel()) {
        open->select();
        return open;
    }
    auto* panel = static_cast<UWindow*>(openWindow(0));
    if (!panel) return nullptr;
    desktop->addOwnedWindow(panel);
    panel->show();
    return panel;
}

void TransportDevice::togglePanel() {
    if (UWindow* open = findPanel()) {
        open->close();
        return;
    }
    openPanel();
}

void TransportDevice::openPanelOnActivation() {
    std::int32_t open = 1;
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) defaults->readInt(defaultsSection, panelOpenKey, open);
    if (open) openPanel();
}

bool TransportDevice::forwardToPanel(FMessage* message, const GAction* action) {
    if (!isPanelInputCommand(action->getName().getChars())) return false;
    if (UWindow* panel = findPanel()) panel->handleMessage(message);
    return true;
}

void TransportDevice::setMarkerDevice(TMarkerTarget* markers) {
    if (markers == markerTarget) return;
    if (TMarkerTarget* old = markerTarget) {
        markerTarget = nullptr;
        old->detachLocators();
    }
    if (markers) markers->attachLocators();
    markerTarget = markers;
}
