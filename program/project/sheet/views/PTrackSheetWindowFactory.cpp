#include "program/project/sheet/views/PTrackSheetWindowFactory.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MRoot.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/windows/UWindow.h"
#include "program/project/PArrangement.h"
#include "program/project/sheet/views/PTrackSheetWindow.h"

#include <cstring>

TARVEX_DEFINE_CLASS(PTrackSheetWindowFactory, UWindowFactory, 0)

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

UWindow* PTrackSheetWindowFactory::createWindow(CmObject* owner) {
    auto* root = dynamic_cast<MRoot*>(owner);
    auto* document = root ? dynamic_cast<PArrangement*>(root->getDocument()) : nullptr;
    return document ? dynamic_cast<UWindow*>(document->openWindow(PArrangement::trackSheetKind)) : nullptr;
}

bool PTrackSheetWindowFactory::saveWindow(UWindow* window, FStream* state, CmObject* owner) {
    return isInScope(window, owner) && window->storeGeometry(state);
}
