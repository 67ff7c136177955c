#include "project/PTrackMixerWindowFactory.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "project/PArrangeWindow.h"

#include <cstring>

TARVEX_DEFINE_CLASS(PTrackMixerWindowFactory, UWindowFactory, 0)

namespace {

// Layouts are read when a project opens, so the factory is there from the start.
const FInitializer trackMixerFactoryStart(
    +[] {
        PTrackMixerWindowFactory::ensureRegistered();
        return true;
    },
    "PTrackMixerWindowFactory");

}  // namespace

void PTrackMixerWindowFactory::ensureRegistered() {
    UWindowManager* manager = UWindowManager::getInstance();
    if (!manager || manager->findFactoryByName(windowClass)) return;
    // The manager keeps the factory from here on.
    FSharedHolder<PTrackMixerWindowFactory> factory(new PTrackMixerWindowFactory);
}

bool PTrackMixerWindowFactory::describeWindow(UWindow* window, CmText& key) {
    if (!handlesWindow(window)) return false;
    key.assign(windowClass);
    return true;
}

bool PTrackMixerWindowFactory::matchesName(const char* key) {
    return key && std::strcmp(key, windowClass) == 0;
}

bool PTrackMixerWindowFactory::handlesWindow(UWindow* window) {
    return window && window->isClass(windowClass);
}

bool PTrackMixerWindowFactory::isInScope(UWindow* window, CmObject*) {
    return window && window->isKindOf(windowClass);
}

UWindow* PTrackMixerWindowFactory::createWindow(CmObject*) {
    UDesktop* desktop = UDesktop::get();
    if (!desktop) return nullptr;
    if (UWindow* open = desktop->findWindow(windowClass, nullptr)) return open;
    auto* project = dynamic_cast<PArrangeWindow*>(desktop->findWindow(projectWindowClass, nullptr));
    return project ? project->openWindowOfKind(trackMixerKind, false) : nullptr;
}

bool PTrackMixerWindowFactory::saveWindow(UWindow* window, FStream* state, CmObject*) {
    return window && window->storeGeometry(state);
}
