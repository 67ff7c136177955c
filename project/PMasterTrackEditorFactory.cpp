#include "project/PMasterTrackEditorFactory.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "engine/MRoot.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/windows/UDesktop.h"
#include "project/PArrangeWindow.h"
#include "timeedit/MTimeEditor.h"

#include <cstring>

TARVEX_DEFINE_CLASS(PMasterTrackEditorFactory, UWindowFactory, 0)

namespace {

// Layouts are read when a project opens, so the factory is there from the start.
const FInitializer masterTrackFactoryStart(
    +[] {
        PMasterTrackEditorFactory::ensureRegistered();
        return true;
    },
    "PMasterTrackEditorFactory");

}  // namespace

void PMasterTrackEditorFactory::ensureRegistered() {
    UWindowManager* manager = UWindowManager::getInstance();
    if (!manager || manager->findFactoryByName(windowClass)) return;
    // The manager keeps the factory from here on.
    FSharedHolder<PMasterTrackEditorFactory> factory(new PMasterTrackEditorFactory);
}

bool PMasterTrackEditorFactory::describeWindow(UWindow* window, CmText& key) {
    if (!handlesWindow(window)) return false;
    key.assign(windowClass);
    return true;
}

bool PMasterTrackEditorFactory::matchesName(const char* key) {
    return key && std::strcmp(key, windowClass) == 0;
}

bool PMasterTrackEditorFactory::handlesWindow(UWindow* window) {
    return window && window->isClass(windowClass);
}

bool PMasterTrackEditorFactory::isInScope(UWindow* window, CmObject* owner) {
    auto* editor = dynamic_cast<MTimeEditor*>(window);
    return editor && owner && window->isKindOf(windowClass) && editor->getModelRoot() == owner;
}

UWindow* PMasterTrackEditorFactory::createWindow(CmObject* owner) {
    auto* root = dynamic_cast<MRoot*>(owner);
    UDesktop* desktop = UDesktop::get();
    if (!root || !desktop) return nullptr;
    if (UWindow* open = desktop->findWindow(windowClass, root->getTempoTrack())) return open;
    auto* project = dynamic_cast<PArrangeWindow*>(desktop->findWindow(projectWindowClass, root));
    return project ? project->openWindowOfKind(PArrangeWindow::masterTrackKind, false) : nullptr;
}

bool PMasterTrackEditorFactory::saveWindow(UWindow* window, FStream* state, CmObject* owner) {
    return isInScope(window, owner) && window->storeGeometry(state);
}
