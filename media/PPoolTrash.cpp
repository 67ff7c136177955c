// The pool's trash: emptying it, removing unused and missing media, and the
// purge that takes finally removed media out of the project and its history.

#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MEvent.h"
#include "engine/MListNode.h"
#include "engine/MProject.h"
#include "engine/MRoot.h"
#include "graphed/GActionProcessorBase.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeIterator.h"
#include "graphed/GTreeMacroCommand.h"
#include "graphed/GTreeMoveCommand.h"
#include "graphed/GTreeRemoveCommand.h"
#include "gui/application/UController.h"
#include "media/PEngineFileRelease.h"
#include "media/PMediaActionFilter.h"
#include "media/PMediaDescriptor.h"
#include "media/PPool.h"
#include "media/PPoolInteraction.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <algorithm>
#include <string>

namespace {

// Shows the busy cursor for the scope when asked to.
class BusyCursorScope {
public:
    explicit BusyCursorScope(bool on) : controller(on ? UController::get() : nullptr) {
        if (controller) controller->showBusyCursor(true);
    }
    BusyCursorScope(const BusyCursorScope&) = delete;
    BusyCursorScope& operator=(const BusyCursorScope&) = delete;
    ~BusyCursorScope() {
        if (controller) controller->showBusyCursor(false);
    }

private:
    UController* controller { nullptr };
};

// Takes the event out of the node that holds it, without undo, and lets go of
// the reference the node held.
void takeOutEvent(MEvent* event) {
    MListNode* holder = event->getParent();
    if (!holder) return;
    MRoot* root = holder->getRoot();
    if (root && root->isActiveRoot()) event->deactivate();
    event->removeUse(holder);
    FSharedHolder<MAccessor> accessor(holder->createAccessor(MAccessor::writeMode));
    const bool removed = accessor ? accessor->remove(event) : holder->removeEvent(event);
    holder->changed(0);
    if (removed) event->release();
}

}  // namespace

std::vector<PMediaDescriptor*> PPool::collectTrashMedia() const {
    std::vector<PMediaDescriptor*> media;
    if (!tree || !trashFolder) return media;
    for (GTreeIterator walk(tree, trashFolder, GTreeIterator::objectEntries); !walk.isDone();)
        if (auto* medium = dynamic_cast<PMediaDescriptor*>(walk.next()->getObject())) media.push_back(medium);
    return media;
}

int PPool::countEventsOf(const std::vector<PMediaDescriptor*>& media) {
    int count = 0;
    for (PMediaDescriptor* medium : media)
        for (int i = 0; i < medium->getReferrerCount(); ++i)
            if (medium->getReferrerAt(i)->getParent()) ++count;
    return count;
}

void PPool::purgeMedia(const std::vector<PMediaDescriptor*>& media, GActionProcessorBase* processor) {
    if (media.empty()) return;
    BusyCursorScope busy(media.size() > purgeBusyAbove);
    purgeHistory(media, processor);
    // The pool window keeps a history of its own beside the project's.
    if (root && root->getActionProcessor() != processor) purgeHistory(media, root->getActionProcessor());
    if (!root) return;
    for (PMediaDescriptor* medium : media) {
        root->removePendingUpdate(medium);
        std::vector<MEvent*> events;
        for (int i = 0; i < medium->getReferrerCount(); ++i)
            if (medium->getReferrerAt(i)->getParent()) events.push_back(medium->getReferrerAt(i));
        for (MEvent* event : events) takeOutEvent(event);
    }
}

void PPool::purgeHistory(const std::vector<PMediaDescriptor*>& media, GActionProcessorBase* processor) {
    if (!processor) return;
    processor->setUpdateMenus(false, false);
    PMediaActionFilter filter(media);
    while (GAction* action = processor->findAction(filter)) processor->removeAction(action);
    processor->setUpdateMenus(true, true);
}

bool PPool::mayEraseFile(PMediaDescriptor* medium) const {
    if (!isOnlyDescriptorOfFile(medium)) return false;
    // A file known by its bare name only (one a copied project left to its original) would be
    // looked for in whatever folder the program runs in: nothing of this project.
    for (int index = 0; medium->getFile(index); ++index) {
        auto* path = dynamic_cast<FNPath*>(medium->getFile(index));
        if (path && path->fullPath().getChars()[0] != '/') return false;
    }
    const bool ours = liesInProjectFolder(medium) ||
                      medium->hasMediaFlag(PMediaDescriptor::createdFileFlag | PMediaDescriptor::recordedFlag);
    if (!ours) return false;
    MProject* project = MProject::get();
    if (!project) return true;
    std::vector<MProjectPool*> pools;
    project->collectPools(pools);
    for (MProjectPool* other : pools) {
        auto* otherPool = dynamic_cast<PPool*>(other);
        if (!otherPool || otherPool == this) continue;
        for (int index = 0; medium->getFile(index); ++index)
            if (otherPool->isFileUsed(medium->getFile(index))) return false;
    }
    return true;
}

bool PPool::emptyTrash(GActionProcessorBase* processor, bool erase) {
    if (!tree || !trashFolder) return true;
    const std::vector<PMediaDescriptor*> media = collectTrashMedia();
    if (!erase) {
        purgeMedia(media, processor);
        trashFolder->releaseChildren();
        setModified();
        tree->changed(0);
        return true;
    }
    eraseTrash(media, processor);
    return true;
}

void PPool::eraseTrash(const std::vector<PMediaDescriptor*>& media, GActionProcessorBase* processor) {
    const bool armed = PEngineFileRelease::isAnyChannelArmed();
    std::vector<PMediaDescriptor*> deleted;
    std::string kept;
    {
        PEngineFileRelease release(!armed && !media.empty());
        PPoolInteraction* interaction = PPoolInteraction::current();
        const bool progress = interaction && media.size() >= deleteProgressFrom;
        if (progress) interaction->beginProgress(deletingFilesTitle, "", static_cast<int>(media.size()));
        for (PMediaDescriptor* medium : media) {
            if (!armed && mayEraseFile(medium) && (!medium->fileExists(0) || medium->deleteFile()))
                deleted.push_back(medium);
            else
                kept += std::string("\n") + medium->getNameText().getChars();
            if (progress) interaction->advanceProgress();
        }
        if (progress) interaction->endProgress();
    }
    purgeMedia(deleted, processor);
    if (deleted.size() == media.size()) {
        trashFolder->releaseChildren();
    } else {
        for (PMediaDescriptor* medium : deleted) tree->removeEntry(tree->findEntryForObject(medium));
    }
    setModified();
    tree->changed(0);
    if (!kept.empty()) PPoolInteraction::askCurrent((std::string(notDeletedText) + kept).c_str(), "OK");
}

bool PPool::removeUnusedMedia(GActionProcessorBase* processor, bool toTrash) {
    if (!tree) return true;
    std::vector<GTreeEntry*> unused;
    for (GTreeIterator walk(tree, GTreeIterator::objectEntries); !walk.isDone();) {
        GTreeEntry* entry = walk.next();
        auto* medium = dynamic_cast<PMediaDescriptor*>(entry->getObject());
        if (medium && medium->getUseCount() <= 0 && entry->getParent() != trashFolder && !isInTrash(medium))
            unused.push_back(entry);
    }
    if (!processor) {
        for (GTreeEntry* entry : unused) toTrash ? tree->moveEntry(entry, trashFolder) : tree->removeEntry(entry);
        return true;
    }
    auto* macro = new GTreeMacroCommand(tree, processor);
    for (GTreeEntry* entry : unused) {
        if (toTrash)
            macro->addCommand(new GTreeMoveCommand(tree, entry, trashFolder, processor));
        else
            macro->addCommand(new GTreeRemoveCommand(tree, entry, processor));
    }
    if (macro->getCommandCount() > 0) macro->perform(toTrash ? trashUnusedTitle : removeUnusedTitle, processor);
    macro->release();
    return true;
}

// A medium stays only when every file of it lies inside the folder; the others leave the
// tree, and their events the project, without undo.
int PPool::keepOnlyMediaInside(const FNPath& folder) {
    if (!tree) return 0;
    std::vector<PMediaDescriptor*> outside;
    for (PMediaDescriptor* medium : collectMedia()) {
        bool inside = medium->getFile(0) != nullptr;
        for (int index = 0; inside && medium->getFile(index); ++index) {
            const auto* path = dynamic_cast<const FNPath*>(medium->getFile(index));
            inside = path != nullptr && path->isInside(&folder);
        }
        if (!inside) outside.push_back(medium);
    }
    if (outside.empty()) return 0;
    purgeMedia(outside, root ? root->getActionProcessor() : nullptr);
    for (PMediaDescriptor* medium : outside) tree->removeEntry(tree->findEntryForObject(medium));
    setModified();
    tree->changed(0);
    return static_cast<int>(outside.size());
}

bool PPool::removeMissingFiles(GActionProcessorBase* processor) {
    if (!tree) return false;
    std::vector<PMediaDescriptor*> missing;
    for (PMediaDescriptor* medium : collectMedia())
        if (medium->getStoredStatus() != PMediaDescriptor::available && !medium->updateMediaStatus())
            missing.push_back(medium);
    if (missing.empty()) return false;
    purgeMedia(missing, processor);
    for (PMediaDescriptor* medium : missing) tree->removeEntry(tree->findEntryForObject(medium));
    setModified();
    tree->changed(0);
    return true;
}
