#include "devices/PPanelMaker.h"

#include "collect/FClass.h"
#include "devices/PStudio.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/views/UView.h"
#include "gui/windows/UWindow.h"

TARVEX_DEFINE_CLASS(PPanelMaker, UWindowFactory, 0)

PPanelMaker::PPanelMaker(const char* name, void* userData, CreateFunction create)
    : name(name ? name : ""), userData(userData), create(create) {
}

PPanelMaker::~PPanelMaker() {
    closePanel();
    if (UWindowManager* manager = UWindowManager::peekInstance()) manager->removeFactory(this);
}

int PPanelMaker::compare(const CmObject* other) const {
    const auto* maker = dynamic_cast<const PPanelMaker*>(other);
    if (!maker) return UWindowFactory::compare(other);
    return name.compare(maker->name);
}

void PPanelMaker::update(CmObject* sender, FChangeMessage message) {
    if (sender == panel && message == UView::viewDestroyed) {
        panel = nullptr;
        return;
    }
    UWindowFactory::update(sender, message);
}

bool PPanelMaker::describeWindow(UWindow* window, CmText& key) {
    if (!handlesWindow(window)) return false;
    key.assign(name.getChars());
    return true;
}

bool PPanelMaker::matchesName(const char* key) {
    return key && name == CmText(key);
}

bool PPanelMaker::handlesWindow(UWindow* window) {
    return window && window == panel;
}

bool PPanelMaker::isInScope(UWindow* window, CmObject* owner) {
    return handlesWindow(window) && owner == nullptr;
}

UWindow* PPanelMaker::createWindow(CmObject*) {
    if (panel) return panel;
    PStudio* studio = PStudio::get();
    return studio ? studio->openPanel(this, false) : nullptr;
}

CmObject* PPanelMaker::makePanel() const {
    return create ? create(userData) : nullptr;
}

void PPanelMaker::setPanel(UWindow* window) {
    if (panel == window) return;
    if (panel) panel->removeDependent(this);
    panel = window;
    if (panel) panel->addDependent(this);
}

void PPanelMaker::closePanel() {
    UWindow* open = panel;
    setPanel(nullptr);
    if (open) open->destroy();
}
