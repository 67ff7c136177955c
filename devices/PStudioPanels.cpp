// The studio's device panels: the makers devices register, opening and
// toggling their panels, the Devices menu's panel items, the panel strip,
// port values and the Device Setup dialog.

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "devices/PPanelMaker.h"
#include "devices/PPanelStrip.h"
#include "devices/PPortValue.h"
#include "devices/PStudio.h"
#include "devices/PStudioSetupDialog.h"
#include "graphed/GAction.h"
#include "graphed/GCommandManager.h"
#include "gui/application/UController.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/menus/UMenu.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UDocWindow.h"

#include <algorithm>

namespace {

// A view becomes the content of a new document window of its size.
UWindow* windowAround(UView* view) {
    const URect frame = view->getFrame();
    const int width = frame.getWidth();
    const int height = frame.getHeight();
    auto* window = new UDocWindow(URect(PStudio::panelWindowLeft, PStudio::panelWindowTop,
                                        PStudio::panelWindowLeft + width, PStudio::panelWindowTop + height),
                                  PStudio::panelWindowStyle, view->getTitle().getChars());
    view->setFrame(URect(0, 0, width, height), false);
    window->addSubview(view);
    return window;
}

}  // namespace

CmObject* PStudio::openWindow(int kind) {
    if (kind != setupDialogKind) return nullptr;
    if (const UDesktop* desktop = UDesktop::get(); desktop && desktop->findWindow(setupDialogClass, nullptr))
        return nullptr;
    return new PStudioSetupDialog(this);
}

bool PStudio::addPanelMaker(const char* name, void* userData, PanelCreateFunction create) {
    FSharedHolder<PPanelMaker> maker(new PPanelMaker(name, userData, create));
    const auto place = std::upper_bound(panelMakers.begin(), panelMakers.end(), maker,
                                        [](const auto& a, const auto& b) { return a->compare(b.get()) < 0; });
    panelMakers.insert(place, std::move(maker));
    if (GCommandManager* commands = GCommandManager::getGlobal())
        commands->findOrAddCommand(devicesCategory, name, nullptr);
    rebuildPanelStrip();
    changed(1);
    return true;
}

// The Devices menu lists the makers: it hears of a removal as of an addition.
bool PStudio::removePanelMaker(const char* name, void* userData) {
    const auto found = std::find_if(panelMakers.begin(), panelMakers.end(), [&](const auto& maker) {
        return maker->matchesName(name) && maker->getUserData() == userData;
    });
    if (found == panelMakers.end()) {
        changed(1);
        return false;
    }
    FSharedHolder<PPanelMaker> maker(std::move(*found));
    panelMakers.erase(found);
    maker->closePanel();
    if (UWindowManager* manager = UWindowManager::peekInstance()) manager->removeFactory(maker.get());
    rebuildPanelStrip();
    changed(1);
    return true;
}

void PStudio::removeAllPanelMakers() {
    UWindowManager* manager = UWindowManager::peekInstance();
    for (auto& maker : panelMakers) {
        maker->closePanel();
        if (manager) manager->removeFactory(maker.get());
    }
    panelMakers.clear();
}

PPanelMaker* PStudio::getPanelMaker(int index) const {
    if (index < 0 || index >= getPanelMakerCount()) return nullptr;
    return panelMakers[index].get();
}

bool PStudio::getPanelMakerName(int index, CmText& name) const {
    const PPanelMaker* maker = getPanelMaker(index);
    if (!maker) return false;
    name.assign(maker->getName().getChars());
    return true;
}

int PStudio::indexOfPanelMaker(const char* name) const {
    for (int i = 0; i < getPanelMakerCount(); ++i)
        if (panelMakers[i]->matchesName(name)) return i;
    return -1;
}

UWindow* PStudio::openPanel(PPanelMaker* maker, bool show) {
    if (!maker) return nullptr;
    CmObject* made = maker->makePanel();
    if (!made) return nullptr;
    auto* panel = dynamic_cast<UWindow*>(made);
    if (!panel) {
        auto* view = dynamic_cast<UView*>(made);
        if (!view) {
            made->release();
            return nullptr;
        }
        panel = windowAround(view);
    }
    if (show) panel->show();
    if (UDesktop* desktop = UDesktop::get()) desktop->addOwnedWindow(panel);
    maker->setPanel(panel);
    return panel;
}

// A document window that is not in front comes to the front; a panel, or the
// window in front, closes unless it refuses.
UWindow* PStudio::togglePanel(int index) {
    PPanelMaker* maker = getPanelMaker(index);
    if (!maker) return nullptr;
    UWindow* panel = maker->getPanel();
    if (!panel) return openPanel(maker, true);
    if (!panel->isKindOf("UPanel") && !panel->isActive()) {
        panel->select();
        return panel;
    }
    const UController* controller = UController::get();
    const bool quitting = controller && controller->isQuitting();
    if (!quitting && !panel->canClose()) return panel;
    maker->closePanel();
    return nullptr;
}

UWindow* PStudio::togglePanelByName(const char* name) {
    const int index = indexOfPanelMaker(name);
    return index < 0 ? nullptr : togglePanel(index);
}

void PStudio::fillPanelMenu(UMenu* menu) {
    if (!menu) return;
    for (int i = 0; i < getPanelMakerCount(); ++i)
        menu->appendItem(panelMakers[i]->getName().getChars(), firstPanelCommand + i, this);
}

void PStudio::showPanelStrip() {
    if (!panelStrip) {
        panelStrip = new PPanelStrip;
        panelStrip->addDependent(this);
        if (UDesktop* desktop = UDesktop::get()) desktop->addOwnedWindow(panelStrip);
        panelStrip->show();
    }
    panelStrip->select();
}

void PStudio::rebuildPanelStrip() {
    if (!panelStrip) return;
    UWindow* old = std::exchange(panelStrip, nullptr);
    old->removeDependent(this);
    old->destroy();
    showPanelStrip();
}

PPortValue* PStudio::createPortValue(PPort* port, const char* dataClassName) {
    return new PPortValue(this, port, dataClassName);
}

// Menu items firstPanelCommand + n toggle the n-th panel.
int PStudio::handlePanelCommand(FMessage* message) {
    const int index = message->getIntAttribute(UController::tagAttribute) - firstPanelCommand;
    if (index < 0 || index >= getPanelMakerCount()) return 0;
    if (message->isId(UController::menuChosenMessage)) togglePanel(index);
    return 1;
}

// ("Devices", "Show Panels") shows the strip; ("Devices", a panel's name) toggles it.
int PStudio::handlePanelAction(FMessage* message) {
    const CmObject* object = message->getObjectAttribute(GAction::actionAttribute);
    if (!object || !object->isKindOf("GAction")) return 0;
    const auto* action = static_cast<const GAction*>(object);
    if (!(action->getCategory() == CmText(devicesCategory))) return 0;
    const bool perform = message->isId(GAction::submitMessage);
    if (action->getName() == CmText(showPanelsCommand)) {
        if (perform) showPanelStrip();
        return 1;
    }
    const int index = indexOfPanelMaker(action->getName().getChars());
    if (index < 0) return 0;
    if (perform) togglePanel(index);
    return 1;
}
