#include "devices/PPanelStripFactory.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "devices/PStudio.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"

#include <cstring>

TARVEX_DEFINE_CLASS(PPanelStripFactory, UWindowFactory, 0)

namespace {

const FInitializer startUpHook(&PPanelStripFactory::startUp, PPanelStripFactory::startUpHookName);

}  // namespace

// Kept for the rest of the run.
bool PPanelStripFactory::startUp() {
    if (!instance) instance = new PPanelStripFactory;
    return true;
}

bool PPanelStripFactory::describeWindow(UWindow* window, CmText& key) {
    if (!handlesWindow(window)) return false;
    key.assign(windowName);
    return true;
}

bool PPanelStripFactory::matchesName(const char* key) {
    return key && std::strcmp(key, windowName) == 0;
}

bool PPanelStripFactory::handlesWindow(UWindow* window) {
    return window && window->isClass(PStudio::panelStripClass);
}

bool PPanelStripFactory::isInScope(UWindow* window, CmObject* owner) {
    return handlesWindow(window) && owner == nullptr;
}

UWindow* PPanelStripFactory::createWindow(CmObject*) {
    UDesktop* desktop = UDesktop::get();
    if (!desktop) return nullptr;
    if (UWindow* open = desktop->findWindow(PStudio::panelStripClass, nullptr)) return open;
    if (PStudio* studio = PStudio::get()) studio->showPanelStrip();
    return desktop->findWindow(PStudio::panelStripClass, nullptr);
}
