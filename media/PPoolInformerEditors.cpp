// The Media column's activation: a medium, or a region's clip, opens in its
// editor (the one already open comes to the front), a region is then
// selected there, and a missing medium offers to be rebuilt or found.

#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "engine/MEditContext.h"
#include "engine/MEvent.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeViewer.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "media/PMediaDescriptor.h"
#include "media/PPool.h"
#include "media/PPoolInformer.h"
#include "media/PPoolInteraction.h"
#include "media/PPoolRegions.h"
#include "media/PPoolView.h"
#include "program/PComponentRegistry.h"
#include "program/PViewClass.h"
#include "storage/FDefaultPool.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"

namespace {

// The time editors' preference, read where it is kept: this layer lies below them.
constexpr const char* eventEditSection { "PEventEdit" };
constexpr const char* multipleEditorsKey { "Allow Multiple Editors for Events" };
constexpr const char* editorWindowClass { "PTimeEditor" };

UTranslationRecord missingText { PPoolInformer::missingMediumText };
UTranslationRecord reconstructText { "Reconstruct" };
UTranslationRecord findText { "Find" };
UTranslationRecord cancelText { "Cancel" };

bool allowsMultipleEditors() {
    std::int32_t value = 0;
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    return defaults && defaults->readInt(eventEditSection, multipleEditorsKey, value) && value != 0;
}

}  // namespace

bool PPoolInformer::openEditorCell(GTreeEntry* entry, GTreeViewerBase* viewer) {
    CmObject* object = entry ? entry->getObject() : nullptr;
    PPoolRegions* regions = PPoolRegions::get();
    MEvent* region = nullptr;
    PMediaDescriptor* medium = nullptr;
    if (regions && PPoolRegions::isRegion(object)) {
        region = regions->getRegionOf(object);
        if (!region) return false;
        medium = regions->getClipOf(object);
    } else {
        medium = mediumOf(entry);
    }
    if (!medium || pool->isInTrash(medium)) return false;
    if (medium->getMediaStatus() != PMediaDescriptor::available) return offerMissingMedium(medium);
    if (!medium->isEditable()) return false;
    UWindow* window = nullptr;
    UDesktop* desktop = UDesktop::get();
    if (!allowsMultipleEditors() && desktop) window = desktop->findWindow(editorWindowClass, medium);
    if (window) {
        window->select();
    } else {
        window = createEditor(medium, viewer);
        if (!window) return true;
    }
    if (region) {
        FMessage message(selectRegionMessage);
        message.addObjectAttribute(markerAttribute, region, false);
        window->handleMessage(&message);
    }
    return true;
}

UWindow* PPoolInformer::createEditor(PMediaDescriptor* medium, GTreeViewerBase* viewer) {
    PComponentRegistry* registry = PComponentRegistry::get();
    if (!registry || !pool->getRoot()) return nullptr;
    FSharedHolder<MEditContext> context(new MEditContext(pool->getRoot(), medium));
    context->setSecondTime(TTime(TTimeDomain::secondsDomain, medium->getDuration()));
    CmObject* made = registry->createView(medium, context.get(), PViewClass::editorWindow, 0);
    auto* window = made && made->isKindOf("UWindow") ? static_cast<UWindow*>(made) : nullptr;
    if (!window) {
        if (made) made->release();
        return nullptr;
    }
    UWindow* owner = poolView ? poolView->getWindow() : (viewer ? viewer->getWindow() : nullptr);
    if (owner && owner->getOwnerWindow()) owner = owner->getOwnerWindow();
    if (owner) owner->addOwnedWindow(window);
    window->show();
    return window;
}

bool PPoolInformer::offerMissingMedium(PMediaDescriptor* medium) {
    const bool rebuildable = medium->canRebuild();
    const int answer = PPoolInteraction::askCurrent(getTranslatedString(&missingText),
                                                    getTranslatedString(rebuildable ? &reconstructText : &findText),
                                                    getTranslatedString(&cancelText));
    if (answer != 1) return false;
    if (rebuildable)
        medium->rebuild();
    else
        pool->checkFiles(true, false);
    return true;
}
