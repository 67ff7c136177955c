#include "graphed/GRecentDocumentPaths.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "graphed/GApplication.h"
#include "gui/application/UController.h"
#include "storage/FFileSystem.h"
#include "storage/FNPath.h"

TARVEX_DEFINE_CLASS(GRecentDocumentPaths, CmObject, 0)

GRecentDocumentPaths::GRecentDocumentPaths(int maximum) : maximum(maximum) {
    paths.setOwnership(CmContainer::Ownership::owns);
}

GRecentDocumentPaths* GRecentDocumentPaths::get() {
    static GRecentDocumentPaths list;
    return &list;
}

FNPath* GRecentDocumentPaths::getPathAt(int index) const {
    CmObject* entry = paths.at(index);
    return entry && entry->isKindOf("FNPath") ? static_cast<FNPath*>(entry) : nullptr;
}

bool GRecentDocumentPaths::trim() {
    bool trimmed = false;
    while (paths.getCount() > 0 && paths.getCount() >= maximum - 1) {
        paths.removeAtIndex(paths.getCount() - 1);
        trimmed = true;
    }
    return trimmed;
}

bool GRecentDocumentPaths::addPath(const FNPath* path) {
    if (!path) return false;
    const bool trimmed = trim();
    const int found = paths.indexOf(path);
    if (found == 0) return trimmed;
    if (found > 0) {
        CmObject* entry = paths.at(found);
        // Taken out without releasing it, then put back at the top.
        entry->retain();
        paths.removeAtIndex(found);
        paths.insertAt(0, entry);
        return true;
    }
    paths.insertAt(0, path->clone());
    return true;
}

bool GRecentDocumentPaths::readFrom(FArchive* archive) {
    paths.removeAll();
    if (!paths.readFrom(archive)) return false;
    paths.setOwnership(CmContainer::Ownership::owns);
    dropMissingFiles();
    return true;
}

bool GRecentDocumentPaths::writeTo(FArchive* archive) const {
    return paths.writeTo(archive);
}

void GRecentDocumentPaths::dropMissingFiles() {
    FFileSystem* files = FFileSystem::getCurrent();
    for (int i = paths.getCount() - 1; i >= 0; --i) {
        FNPath* path = getPathAt(i);
        if (!path || !files || !files->exists(path)) paths.removeAtIndex(i);
    }
}

int GRecentDocumentPaths::handleMessage(FMessage* message) {
    if (message->isId(UController::menuEnableMessage)) return 1;
    if (!message->isId(UController::menuChosenMessage)) return 0;
    const FNPath* chosen = getPathAt(message->getIntAttribute(UController::tagAttribute));
    if (!chosen || !openTarget) return 1;
    FSharedHolder<FNPath> copy(static_cast<FNPath*>(chosen->clone()));
    openTarget->openDocumentPath(copy.get(), false);
    return 1;
}
