#include "sync/TransportWindowFactory.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "transport/TransportDevice.h"

#include <cstring>

TARVEX_DEFINE_CLASS(TransportWindowFactory, UWindowFactory, 0)

namespace {

const FInitializer transportWindowFactoryStartUp(&TransportWindowFactory::startUp,
                                                 TransportWindowFactory::startUpHookName);

}  // namespace

bool TransportWindowFactory::startUp() {
    static TransportWindowFactory* made = nullptr;
    if (!made) made = new TransportWindowFactory;
    return true;
}

bool TransportWindowFactory::describeWindow(UWindow* window, CmText& key) {
    if (!handlesWindow(window)) return false;
    key.assign(windowName);
    return true;
}

bool TransportWindowFactory::matchesName(const char* key) {
    return key && std::strcmp(key, windowName) == 0;
}

bool TransportWindowFactory::handlesWindow(UWindow* window) {
    return window && window->isKindOf(TransportDevice::panelClassName);
}

bool TransportWindowFactory::isInScope(UWindow* window, CmObject* owner) {
    return handlesWindow(window) && owner == nullptr;
}

UWindow* TransportWindowFactory::createWindow(CmObject*) {
    if (const UDesktop* desktop = UDesktop::get())
        if (UWindow* open = desktop->findWindow(TransportDevice::panelClassName, nullptr)) return open;
    TransportDevice* device = TransportDevice::get();
    return device ? static_cast<UWindow*>(device->openWindow(0)) : nullptr;
}
