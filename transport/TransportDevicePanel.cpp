// The transport device's panel and marker device: the panel is made by class
// name (it lives above this library), opened at activation when the defaults
// ask for it, toggled by "Panel", and handed the input commands.

#include "transport/TransportDevice.h"

#include "collect/FClassRegistry.h"
#include "collect/FMessage.h"
#include "graphed/GAction.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "storage/FDefaultPool.h"
#include "transport/TMarkerTarget.h"

#include <cstring>

namespace {

constexpr const char* panelInputCommands[] = { "Input Position", "Input Left Locator", "Input Right Locator" };

bool isPanelInputCommand(const char* name) {
    for (const char* command : panelInputCommands)
        if (std::strcmp(command, name) == 0) return true;
    return false;
}

}  // namespace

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
