#include "project/browser/PArrExplorerWindowFactory.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "engine/MRoot.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "project/browser/PArrExplorer.h"

#include <cstring>

TARVEX_DEFINE_CLASS(PArrExplorerWindowFactory, UWindowFactory, 0)

namespace {

const FInitializer explorerFactoryHook(&PArrExplorerWindowFactory::startUp, PArrExplorerWindowFactory::startUpHookName);

}  // namespace

bool PArrExplorerWindowFactory::startUp() {
    ensureRegistered();
    return true;
}

void PArrExplorerWindowFactory::ensureRegistered() {
    UWindowManager* manager = UWindowManager::getInstance();
    if (!manager || manager->findFactoryByName(windowClass)) return;
    // The manager keeps the factory from here on.
    FSharedHolder<PArrExplorerWindowFactory> factory(new PArrExplorerWindowFactory);
}

bool PArrExplorerWindowFactory::describeWindow(UWindow* window, CmText& key) {
    if (!handlesWindow(window)) return false;
    key.assign(windowClass);
    return true;
}

bool PArrExplorerWindowFactory::matchesName(const char* key) {
    return key && std::strcmp(key, windowClass) == 0;
}

bool PArrExplorerWindowFactory::handlesWindow(UWindow* window) {
    return window && window->isClass(windowClass);
}

bool PArrExplorerWindowFactory::isInScope(UWindow* window, CmObject* owner) {
    auto* browser = dynamic_cast<PArrExplorer*>(window);
    return browser && owner && browser->getRoot() == owner;
}

// A missing browser is made unshown and given to the project window, whose
// layout restoring shows it in its place.
UWindow* PArrExplorerWindowFactory::createWindow(CmObject* owner) {
    auto* root = dynamic_cast<MRoot*>(owner);
    UDesktop* desktop = UDesktop::get();
    if (!root || !desktop) return nullptr;
    if (UWindow* open = desktop->findWindow(windowClass, root)) return open;
    UWindow* project = desktop->findWindow(projectWindowClass, root);
    auto* browser = new PArrExplorer(root, nullptr);
    if (project)
        project->addOwnedWindow(browser);
    else
        desktop->addOwnedWindow(browser);
    return browser;
}

bool PArrExplorerWindowFactory::saveWindow(UWindow* window, FStream* state, CmObject* owner) {
    return isInScope(window, owner) && window->storeGeometry(state);
}
