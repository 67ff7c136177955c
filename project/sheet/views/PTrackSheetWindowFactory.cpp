#include "project/sheet/views/PTrackSheetWindowFactory.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "engine/MRoot.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "project/PArrangeWindow.h"
#include "project/PArrangement.h"
#include "project/sheet/views/PTrackSheetWindow.h"

#include <cstring>

TARVEX_DEFINE_CLASS(PTrackSheetWindowFactory, UWindowFactory, 0)

namespace {

// Layouts are read when a project opens, before any window of this kind is made.
const FInitializer trackSheetFactoryStart(
    +[] {
        PTrackSheetWindowFactory::ensureRegistered();
        return true;
    },
    "PTrackSheetWindowFactory");

}  // namespace

void PTrackSheetWindowFactory::ensureRegistered() {
    UWindowManager* manager = UWindowManager::getInstance();
    if (!manager || manager->findFactoryByName(windowClass)) return;
    // The manager keeps the factory from here on.
    FSharedHolder<PTrackSheetWindowFactory> factory(new PTrackSheetWindowFactory);
}

bool PTrackSheetWindowFactory::describeWindow(UWindow* window, CmText& key) {
    if (!handlesWindow(window)) return false;
    key.assign(windowClass);
    return true;
}

bool PTrackSheetWindowFactory::matchesName(const char* key) {
    return key && std::strcmp(key, windowClass) == 0;
}

bool PTrackSheetWindowFactory::handlesWindow(UWindow* window) {
    return window && window->isClass(windowClass);
}

bool PTrackSheetWindowFactory::isInScope(UWindow* window, CmObject* owner) {
    auto* sheet = dynamic_cast<PTrackSheetWindow*>(window);
    return sheet && owner && sheet->getRoot() == owner;
}

// A missing window is opened by the project window, which keeps it as one of its
// own (closed with it) and leaves it unshown for the layout to place.
UWindow* PTrackSheetWindowFactory::createWindow(CmObject* owner) {
    auto* root = dynamic_cast<MRoot*>(owner);
    UDesktop* desktop = UDesktop::get();
    if (!root || !desktop) return nullptr;
    if (UWindow* open = desktop->findWindow(windowClass, root)) return open;
    if (auto* project = dynamic_cast<PArrangeWindow*>(desktop->findWindow(projectWindowClass, root)))
        return project->openWindowOfKind(PArrangeWindow::trackSheetKind, false);
    auto* document = dynamic_cast<PArrangement*>(root->getDocument());
    return document ? dynamic_cast<UWindow*>(document->openWindow(PArrangement::trackSheetKind)) : nullptr;
}

bool PTrackSheetWindowFactory::saveWindow(UWindow* window, FStream* state, CmObject* owner) {
    return isInScope(window, owner) && window->storeGeometry(state);
}
