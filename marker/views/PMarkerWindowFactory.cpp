#include "marker/views/PMarkerWindowFactory.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MRoot.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/windows/UWindow.h"
#include "marker/PMarkerDevice.h"
#include "marker/views/PMarkerWindow.h"

#include <cstring>

TARVEX_DEFINE_CLASS(PMarkerWindowFactory, UWindowFactory, 0)

namespace {

PMarkerDevice* deviceOf(CmObject* owner) {
    auto* root = dynamic_cast<MRoot*>(owner);
    return root ? dynamic_cast<PMarkerDevice*>(root->getMarkerDevice()) : nullptr;
}

}  // namespace

void PMarkerWindowFactory::ensureRegistered() {
    UWindowManager* manager = UWindowManager::getInstance();
    if (!manager || manager->findFactoryByName(windowClass)) return;
    // The manager keeps the factory from here on.
    FSharedHolder<PMarkerWindowFactory> factory(new PMarkerWindowFactory);
}

bool PMarkerWindowFactory::describeWindow(UWindow* window, CmText& key) {
    if (!handlesWindow(window)) return false;
    key.assign(windowClass);
    return true;
}

bool PMarkerWindowFactory::matchesName(const char* key) {
    return key && std::strcmp(key, windowClass) == 0;
}

bool PMarkerWindowFactory::handlesWindow(UWindow* window) {
    return window && window->isClass(windowClass);
}

// The device finds its root through its marker track, which a project need not hold in its
// tree; the root's own device says as much.
bool PMarkerWindowFactory::isInScope(UWindow* window, CmObject* owner) {
    auto* markers = dynamic_cast<PMarkerWindow*>(window);
    PMarkerDevice* device = markers ? markers->getDevice() : nullptr;
    return device && owner && (device->getRoot() == owner || deviceOf(owner) == device);
}

UWindow* PMarkerWindowFactory::createWindow(CmObject* owner) {
    PMarkerDevice* device = deviceOf(owner);
    return device ? device->openWindow(nullptr) : nullptr;
}

bool PMarkerWindowFactory::saveWindow(UWindow* window, FStream* state, CmObject* owner) {
    return isInScope(window, owner) && window->storeGeometry(state);
}
