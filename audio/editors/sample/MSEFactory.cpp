#include "audio/editors/sample/MSEFactory.h"

#include "audio/PAudioClip.h"
#include "audio/editors/sample/PSampleEditor.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "engine/MEditContext.h"
#include "engine/MProject.h"
#include "engine/MRoot.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/windows/UDesktop.h"
#include "media/PPool.h"
#include "media/PPoolWindow.h"

TARVEX_DEFINE_CLASS(MSEFactory, MWindowFactory, 0)

MSEFactory::MSEFactory() : MWindowFactory(windowClass, modelClass) {
}

void MSEFactory::install() {
    UWindowManager* manager = UWindowManager::getInstance();
    if (!manager || manager->findFactoryByName(windowClass)) return;
    // The manager keeps the factory; the reference made here is not needed.
    auto* factory = new MSEFactory;
    factory->release();
}

bool MSEFactory::saveWindow(UWindow* window, FStream* state, CmObject* owner) {
    auto* editor = dynamic_cast<PSampleEditor*>(window);
    if (!editor) return false;
    if (!owner) return MWindowFactory::saveWindow(window, state, owner);
    auto* root = dynamic_cast<MRoot*>(owner);
    if (!root || editor->getModelRoot() != root) return false;
    const bool forEvent = editor->getEvent() != nullptr;
    if (forEvent) return state->writeInt16(1) && MWindowFactory::saveWindow(window, state, owner);
    PPool* pool = editor->getClip()->getPool();
    const int index = pool ? pool->indexOfMedia(editor->getClip()) : -1;
    if (index < 0) return false;
    return state->writeInt16(0) && state->writeInt32(index) && state->writeInt32(pool->getPoolId()) &&
           window->storeGeometry(state);
}

UWindow* MSEFactory::restoreWindow(FStream* state, CmObject* owner) {
    if (!owner) return MWindowFactory::restoreWindow(state, owner);
    std::int16_t forEvent = 0;
    if (!state->readInt16(forEvent)) return nullptr;
    if (forEvent == 1) return MWindowFactory::restoreWindow(state, owner);
    return forEvent == 0 ? restoreClipEditor(state) : nullptr;
}

// The pool and medium named must exist and the medium must be an editable clip;
// otherwise, or without a window to own the editor, nothing opens.
UWindow* MSEFactory::restoreClipEditor(FStream* state) {
    std::int32_t index = 0;
    std::int32_t poolId = 0;
    MProject* projects = MProject::get();
    if (!state->readInt32(index) || !state->readInt32(poolId) || !projects || index < 0) return nullptr;
    auto* pool = dynamic_cast<PPool*>(projects->findPoolById(poolId));
    auto* clip = pool ? dynamic_cast<PAudioClip*>(pool->getMedia(index)) : nullptr;
    if (!clip || !pool->getRoot()) return nullptr;
    FSharedHolder<MEditContext> context(new MEditContext(pool->getRoot(), clip));
    PSampleEditor* editor = PSampleEditor::createSampleEditor(clip, context.get());
    if (!editor) return nullptr;
    UWindow* ownerWindow = pool->findPoolWindow();
    UDesktop* desktop = UDesktop::get();
    if (!ownerWindow && desktop) ownerWindow = desktop->findWindow("MTimeEditor", pool->getRoot());
    if (!ownerWindow) {
        editor->release();
        return nullptr;
    }
    ownerWindow->addOwnedWindow(editor);
    editor->restoreGeometry(state);
    editor->setShownOnce();
    editor->show();
    return editor;
}
