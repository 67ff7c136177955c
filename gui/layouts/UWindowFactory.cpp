#include "gui/layouts/UWindowFactory.h"

#include "collect/FClass.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/windows/UWindow.h"

TARVEX_DEFINE_CLASS_NO_FACTORY(UWindowFactory, FShared, 0)

UWindowFactory::UWindowFactory() {
    UWindowManager::getInstance()->addFactory(this);
}

UWindow* UWindowFactory::restoreWindow(FStream* state, CmObject* owner) {
    UWindow* window = createWindow(owner);
    if (!window) return nullptr;
    window->restoreGeometry(state);
    // The geometry just read wins over what the window remembers of its class.
    window->setShownOnce();
    window->show();
    return window;
}

bool UWindowFactory::saveWindow(UWindow* window, FStream* state, CmObject*) {
    return window->storeGeometry(state);
}
