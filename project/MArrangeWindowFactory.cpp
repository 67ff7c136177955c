#include "project/MArrangeWindowFactory.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"

#include <cstring>

TARVEX_DEFINE_CLASS(MArrangeWindowFactory, UWindowFactory, 0)

void MArrangeWindowFactory::ensureRegistered() {
    UWindowManager* manager = UWindowManager::getInstance();
    if (!manager || manager->findFactoryByName(windowClass)) return;
    // The manager keeps the factory from here on.
    FSharedHolder<MArrangeWindowFactory> factory(new MArrangeWindowFactory);
}

bool MArrangeWindowFactory::describeWindow(UWindow* window, CmText& key) {
    if (!handlesWindow(window)) return false;
    key.assign(windowClass);
    return true;
}

bool MArrangeWindowFactory::matchesName(const char* key) {
    return key && std::strcmp(key, windowClass) == 0;
}

bool MArrangeWindowFactory::handlesWindow(UWindow* window) {
    return window && window->isClass(windowClass);
}

bool MArrangeWindowFactory::isInScope(UWindow* window, CmObject* owner) {
    if (!window || !owner || !window->isKindOf(windowClass)) return false;
    FMessage compare(UDesktop::modelCompareMessage);
    compare.addObjectAttribute(UDesktop::modelAttribute, owner, false);
    return window->handleMessage(&compare) == 1;
}

UWindow* MArrangeWindowFactory::createWindow(CmObject* owner) {
    const UDesktop* desktop = UDesktop::get();
    return desktop && owner ? desktop->findWindow(windowClass, owner) : nullptr;
}

bool MArrangeWindowFactory::saveWindow(UWindow* window, FStream* state, CmObject* owner) {
    return isInScope(window, owner) && window->storeGeometry(state);
}
