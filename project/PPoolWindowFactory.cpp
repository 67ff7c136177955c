#include "project/PPoolWindowFactory.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "engine/MRoot.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/windows/UDesktop.h"
#include "media/PPool.h"
#include "media/PPoolWindow.h"
#include "project/PArrangeWindow.h"

#include <cstring>

TARVEX_DEFINE_CLASS(PPoolWindowFactory, UWindowFactory, 0)

namespace {

// Layouts are read when a project opens, so the factory is there from the start.
const FInitializer poolFactoryStart(
    +[] {
        PPoolWindowFactory::ensureRegistered();
        return true;
    },
    "PPoolWindowFactory");

constexpr int poolWindowKind { 0 };

}  // namespace

void PPoolWindowFactory::ensureRegistered() {
    UWindowManager* manager = UWindowManager::getInstance();
    if (!manager || manager->findFactoryByName(windowClass)) return;
    // The manager keeps the factory from here on.
    FSharedHolder<PPoolWindowFactory> factory(new PPoolWindowFactory);
}

bool PPoolWindowFactory::describeWindow(UWindow* window, CmText& key) {
    if (!handlesWindow(window)) return false;
    key.assign(windowClass);
    return true;
}

bool PPoolWindowFactory::matchesName(const char* key) {
    return key && std::strcmp(key, windowClass) == 0;
}

bool PPoolWindowFactory::handlesWindow(UWindow* window) {
    return window && window->isClass(windowClass);
}

bool PPoolWindowFactory::isInScope(UWindow* window, CmObject* owner) {
    auto* poolWindow = dynamic_cast<PPoolWindow*>(window);
    PPool* pool = poolWindow ? poolWindow->getPool() : nullptr;
    return pool && owner && pool->getRoot() == owner;
}

UWindow* PPoolWindowFactory::createWindow(CmObject* owner) {
    auto* root = dynamic_cast<MRoot*>(owner);
    PPool* pool = PPool::findForRoot(root);
    UDesktop* desktop = UDesktop::get();
    if (!pool || !desktop) return nullptr;
    if (PPoolWindow* open = pool->findPoolWindow()) return open;
    auto* project = dynamic_cast<PArrangeWindow*>(desktop->findWindow(projectWindowClass, root));
    return project ? project->openWindowOfKind(poolWindowKind, false) : nullptr;
}

bool PPoolWindowFactory::saveWindow(UWindow* window, FStream* state, CmObject* owner) {
    return isInScope(window, owner) && window->storeGeometry(state);
}
