#include "devices/PPanelMaker.h"

#include "gui/views/UView.h"
#include "gui/windows/UWindow.h"

#include <utility>

PPanelMaker::PPanelMaker(const char* name, const void* owner, Maker maker)
    : name(name), owner(owner), maker(std::move(maker)) {
}

PPanelMaker::~PPanelMaker() {
    UWindow* open = panel;
    forgetPanel();
    if (open) open->destroy();
}

bool PPanelMaker::isOf(const char* panelName, const void* panelOwner) const {
    return owner == panelOwner && name == panelName;
}

UWindow* PPanelMaker::open(bool show) {
    CmObject* made = maker ? maker() : nullptr;
    if (!made || !made->isKindOf("UWindow")) return nullptr;
    auto* window = static_cast<UWindow*>(made);
    if (show) window->show();
    if (window != panel) {
        forgetPanel();
        panel = window;
        panel->addDependent(this);
    }
    return panel;
}

bool PPanelMaker::toggle() {
    if (!panel) return open(true) != nullptr;
    if (!panel->isKindOf("UPanel") && !panel->isActive()) {
        panel->select();
        return false;
    }
    panel->close();
    return false;
}

void PPanelMaker::update(CmObject* sender, FChangeMessage message) {
    if (sender == panel && message == UView::viewDestroyed) forgetPanel();
}

void PPanelMaker::forgetPanel() {
    if (panel) panel->removeDependent(this);
    panel = nullptr;
}
