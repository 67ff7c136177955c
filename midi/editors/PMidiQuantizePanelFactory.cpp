#include "midi/editors/PMidiQuantizePanelFactory.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "gui/application/UController.h"
#include "gui/windows/UDesktop.h"
#include "midi/PMidiSetup.h"
#include "midi/editors/PMidiQuantizePanel.h"

#include <cstring>

TARVEX_DEFINE_CLASS(PMidiQuantizePanelFactory, UWindowFactory, 0)

namespace {

const FInitializer quantizePanelFactoryStartUp(&PMidiQuantizePanelFactory::startUp,
                                               PMidiQuantizePanelFactory::startUpHookName);

}  // namespace

bool PMidiQuantizePanelFactory::startUp() {
    static PMidiQuantizePanelFactory* made = nullptr;
    if (!made) made = new PMidiQuantizePanelFactory;
    PMidiSetup::setPanelOpener(&PMidiQuantizePanel::showQuantizePanel);
    return true;
}

bool PMidiQuantizePanelFactory::describeWindow(UWindow* window, CmText& key) {
    if (!handlesWindow(window)) return false;
    key.assign(windowName);
    return true;
}

bool PMidiQuantizePanelFactory::matchesName(const char* key) {
    return key && std::strcmp(key, windowName) == 0;
}

bool PMidiQuantizePanelFactory::handlesWindow(UWindow* window) {
    return window && window->isClass("PMidiQuantizePanel");
}

bool PMidiQuantizePanelFactory::isInScope(UWindow* window, CmObject* owner) {
    return handlesWindow(window) && owner == nullptr;
}

UWindow* PMidiQuantizePanelFactory::createWindow(CmObject*) {
    UDesktop* desktop = UDesktop::get();
    if (!desktop) return nullptr;
    if (UWindow* open = desktop->findWindow("PMidiQuantizePanel", nullptr)) return open;
    auto* panel = new PMidiQuantizePanel;
    desktop->addOwnedWindow(panel);
    return panel;
}
