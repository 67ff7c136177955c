// PPoolInformer: the rules for deleting the selection (to the trash or out of
// the pool, with the events that use the media), for dragging and for dropping.

#include "collect/CmIterator.h"
#include "collect/CmLinkedList.h"
#include "collect/CmText.h"
#include "engine/MEvent.h"
#include "engine/MEventFilter.h"
#include "engine/MMacroCommand.h"
#include "engine/MProject.h"
#include "engine/MProjectPool.h"
#include "engine/MRemoveCommand.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeMacroCommand.h"
#include "graphed/GTreeMoveCommand.h"
#include "graphed/GTreeRemoveCommand.h"
#include "graphed/GTreeViewer.h"
#include "gui/application/UController.h"
#include "media/PMediaDescriptor.h"
#include "media/PPool.h"
#include "media/PPoolInformer.h"
#include "media/PPoolInteraction.h"
#include "media/PPoolRegions.h"
#include "media/PPoolView.h"
#include "storage/FNPath.h"
#include "transport/TGTransport.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* trashTitle { "Trash Media" };
constexpr const char* removeTitle { "Remove Media" };
constexpr const char* deleteCategory { "Edit" };
constexpr const char* deleteTitle { "Delete" };
constexpr const char* removeName { "Remove" };

CmText formattedQuestion(const char* format, const char* first, const char* second = "") {
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, format, first, second);
    return CmText(buffer);
}

// The events of a root that play one medium.
class UsesMedium : public MEventFilter {
public:
    explicit UsesMedium(const PMediaDescriptor* medium) : medium(medium) { }
    bool accept(const MEvent* event) override { return event->getNode() == medium; }

private:
    const PMediaDescriptor* medium { nullptr };
};

}  // namespace

// ---- Trash rules ---------------------------------------------------------------------------

bool PPoolInformer::usedInOtherPool(PMediaDescriptor* medium) const {
    MProject* project = MProject::get();
    if (!project) return false;
    std::vector<MProjectPool*> pools;
    project->collectPools(pools);
    for (MProjectPool* other : pools) {
        if (other == pool.get()) continue;
        for (int index = 0; index < medium->getFileCount(); ++index) {
            auto* file = dynamic_cast<FNPath*>(medium->getFile(index));
            if (file && other->isFileUsed(*file)) return true;
        }
    }
    return false;
}

int PPoolInformer::reasonsAgainstTrash(PMediaDescriptor* medium) const {
    int reasons = 0;
    if (medium->getUseCount() > 0) reasons |= usedReason;
    if (!pool->isOnlyDescriptorOfFile(medium)) reasons |= versionsReason;
    if (usedInOtherPool(medium)) reasons |= otherPoolReason;
    return reasons;
}

bool PPoolInformer::askAboutUntrashable(PMediaDescriptor* medium, int reasons, bool ask_, int* trashState) {
    if (!trashState) return false;
    if (*trashState != 1) return true;
    *trashState = 0;
    const bool otherPool = reasons & otherPoolReason;
    const bool versions = reasons & versionsReason;
    const char* reason =
        !ask_ ? "" : (otherPool && versions ? bothReasons : (otherPool ? otherPoolText : versionsText));
    const CmText name = medium->getNameText();
    if (reasons & usedReason) {
        if (!ask_) return false;
        return PPoolInteraction::askCurrent(formattedQuestion(usedNoTrashQuestion, name.getChars(), reason).getChars(),
                                            "Remove", "Cancel") == 1;
    }
    if (!ask_) return true;
    return PPoolInteraction::askCurrent(formattedQuestion(noTrashQuestion, name.getChars(), reason).getChars(),
                                        "Remove from Pool", "Cancel") == 1;
}

bool PPoolInformer::mayTrashMedium(CmObject* object, bool ask_, int* trashState) {
    if (!object) return false;
    if (PPoolRegions::isRegion(object)) return trashState != nullptr;
    auto* medium = dynamic_cast<PMediaDescriptor*>(object);
    if (!medium) return false;
    if (pool->isInTrash(medium) || medium->isRecording()) return false;
    const int reasons = reasonsAgainstTrash(medium);
    if (reasons == 0) return true;
    if (reasons & (versionsReason | otherPoolReason)) return askAboutUntrashable(medium, reasons, ask_, trashState);
    if (!ask_) return false;
    return PPoolInteraction::askCurrent(formattedQuestion(usedQuestion, medium->getNameText().getChars()).getChars(),
                                        "Remove", "Cancel") == 1;
}

bool PPoolInformer::mayTrashEntry(GTreeEntry* entry, bool ask_, int* trashState) {
    if (PPool::transportRecords() || !entry || !entry->hasFlag(GTreeEntry::movableFlag)) return false;
    if (entry->getObject()) return mayTrashMedium(entry->getObject(), ask_, trashState);
    for (GTreeEntry* child = entry->getFirstChild(); child; child = child->getNextSibling()) {
        if (!mayTrashEntry(child, ask_, trashState)) return false;
    }
    return true;
}

// ---- Deleting ------------------------------------------------------------------------------

void PPoolInformer::noteMedia(GTreeEntry* entry, std::vector<PMediaDescriptor*>& media) {
    if (PMediaDescriptor* medium = mediumOf(entry)) {
        media.push_back(medium);
        return;
    }
    for (GTreeEntry* child = entry->getFirstChild(); child; child = child->getNextSibling()) noteMedia(child, media);
}

bool PPoolInformer::holdsRecordFolder(const std::vector<GTreeEntry*>& entries) const {
    GTreeEntry* record = pool->getRecordFolder();
    if (!record || record == pool->getAudioFolder()) return false;
    return std::any_of(entries.begin(), entries.end(),
                       [record](GTreeEntry* entry) { return entry == record || entry->containsEntry(record, true); });
}

int PPoolInformer::deleteEntries(CmLinkedList& entries) {
    UController* controller = UController::get();
    const bool busy = controller && entries.getCount() > busySelectionSize;
    if (busy) controller->showBusyCursor(true);
    int trashState = 1;
    std::vector<GTreeEntry*> selected;
    std::vector<PMediaDescriptor*> media;
    std::vector<CmObject*> regions;
    bool refused = false;
    for (auto walk = entries.createIterator(); !walk->isDone() && !refused;) {
        auto* entry = static_cast<GTreeEntry*>(walk->next());
        if (!mayTrashEntry(entry, true, &trashState)) {
            refused = true;
        } else if (PPoolRegions::isRegion(entry->getObject())) {
            regions.push_back(entry->getObject());
            trashState = 0;
        } else {
            selected.push_back(entry);
            noteMedia(entry, media);
        }
    }
    if (!refused && pool->getTrashFolder() && trashState == 1) {
        const int answer = PPoolInteraction::askCurrent(trashQuestion, "Remove from Pool", "Trash", "Cancel");
        if (answer == 1) trashState = 0;
        refused = answer != 1 && answer != 2;
    }
    if (!refused) {
        // Only now that the user agreed: a Cancel above leaves the record folder as it was.
        if (regions.empty() && holdsRecordFolder(selected)) {
            pool->setRecordFolder(nullptr);
            if (poolView) poolView->refreshPoolInfoViews(false);
        }
        performDeletion(selected, media, regions, trashState == 1 && pool->getTrashFolder());
    }
    if (busy) controller->showBusyCursor(false);
    return refused ? -1 : 1;
}

MMacroCommand* PPoolInformer::makeEventRemovals(const std::vector<PMediaDescriptor*>& media,
                                                const std::vector<CmObject*>& regions) {
    MRoot* root = pool->getRoot();
    auto* macro = new MMacroCommand;
    for (CmObject* region : regions) appendRegionRemovals(region, *macro);
    for (PMediaDescriptor* medium : media) {
        if (!root) break;
        if (medium->getUseCount() <= 0) continue;
        UsesMedium filter(medium);
        std::vector<MEvent*> events;
        root->collectMatching(filter, events, true);
        for (MEvent* event : events) macro->append(new MRemoveCommand(event, event->getParent()));
    }
    return macro;
}

GTreeMacroCommand* PPoolInformer::makeTreeRemovals(const std::vector<GTreeEntry*>& entries, bool toTrash,
                                                   GActionProcessorBase* processor) {
    GTree* tree = pool->getTree();
    auto* macro = new GTreeMacroCommand(tree, processor);
    for (GTreeEntry* entry : entries) {
        if (toTrash)
            macro->addCommand(new GTreeMoveCommand(tree, entry, pool->getTrashFolder(), processor));
        else
            macro->addCommand(new GTreeRemoveCommand(tree, entry, processor));
    }
    return macro;
}

// The entries and the events that play their media go as one step of the project's history, so
// that an undo in the project window or in the pool window brings both back together.
void PPoolInformer::performDeletion(const std::vector<GTreeEntry*>& entries,
                                    const std::vector<PMediaDescriptor*>& media, const std::vector<CmObject*>& regions,
                                    bool toTrash) {
    MRoot* root = pool->getRoot();
    FSharedHolder<MMacroCommand> events(makeEventRemovals(media, regions));
    // With regions selected, only the regions go; the media keep their entries.
    if (!regions.empty() || entries.empty()) return events->performIfNotEmpty(deleteTitle, root);
    const char* title = toTrash ? trashTitle : removeTitle;
    GActionProcessorBase* processor = nullptr;
    if (poolView && poolView->getTreeViewer()) processor = poolView->getTreeViewer()->commandProcessor();
    if (!processor) processor = GActionProcessor::getApplicationProcessor();
    FSharedHolder<GTreeMacroCommand> treeCommands(makeTreeRemovals(entries, toTrash, processor));
    GActionProcessorBase* projectHistory = root ? root->getActionProcessor() : nullptr;
    if (events->isEmpty() || !projectHistory) {
        events->performIfNotEmpty(deleteTitle, root);
        treeCommands->perform(title, processor);
        return;
    }
    FSharedHolder<GAction> step(new GAction(deleteCategory, deleteTitle));
    step->setTitle(title);
    // The events go first: a medium still in use may not move to the trash. Undone, the entries
    // come back before their events.
    auto* edit = new GAction(MCommand::actionCategory, MCommand::actionName);
    events->fillAction(edit, deleteTitle, root);
    step->addSubAction(edit);
    auto* removal = new GAction(deleteCategory, removeName);
    treeCommands->makeAction(title, removal);
    step->addSubAction(removal);
    projectHistory->perform(step.get());
}

bool PPoolInformer::canRemove(CmObject* object) {
    auto* medium = dynamic_cast<PMediaDescriptor*>(object);
    if (!medium) return true;
    if (pool->isInTrash(medium)) return false;
    if (medium->getUseCount() <= 0) return true;
    return PPoolInteraction::askCurrent(formattedQuestion(usedQuestion, medium->getNameText().getChars()).getChars(),
                                        "Cancel", "Remove All") == 2;
}

// ---- Dragging and dropping -----------------------------------------------------------------

bool PPoolInformer::canDrag(CmObject* object, bool) {
    if (PPool::transportRecords() || !object) return false;
    if (PPoolRegions::isRegion(object)) return true;
    auto* medium = dynamic_cast<PMediaDescriptor*>(object);
    if (medium) return !pool->isInTrash(medium);
    return object->isClass("GTreeEntry");
}

bool PPoolInformer::canDropOnTrash(CmObject* object) {
    if (!object) return true;
    if (auto* entry = dynamic_cast<GTreeEntry*>(object)) return mayTrashEntry(entry, false, nullptr);
    auto* medium = dynamic_cast<PMediaDescriptor*>(object);
    if (medium && !medium->getPool()) return false;
    return mayTrashMedium(object, false, nullptr);
}

bool PPoolInformer::canDropMedium(PMediaDescriptor* medium, GTreeEntry* target) {
    PPool* other = medium->getPool();
    if (other && other != pool.get() && other->isInTrash(medium)) return false;
    if (target && target != pool->getTree()->getRoot()) {
        GTreeEntry* audio = pool->getAudioFolder();
        GTreeEntry* video = pool->getVideoFolder();
        const bool inAudio = audio && (target == audio || audio->containsEntry(target, true));
        const bool inVideo = video && (target == video || video->containsEntry(target, true));
        // A user folder of the root takes either kind; the fixed folders keep to their own.
        if (medium->isKindOf("PAudioClip") && !inAudio && inVideo) return false;
        if (medium->isKindOf("PVideoClip") && !inVideo && inAudio) return false;
    }
    return medium->fileExists(0);
}

bool PPoolInformer::canAccept(CmObject* object, CmObject* targetObject) {
    if (dynamic_cast<PMediaDescriptor*>(targetObject) || PPoolRegions::isRegion(targetObject)) return false;
    auto* target = dynamic_cast<GTreeEntry*>(targetObject);
    if (target && (mediumOf(target) || PPoolRegions::isRegion(target->getObject()))) return false;
    if (target && target == pool->getTrashFolder()) return canDropOnTrash(object);
    if (!object) return true;
    if (PPoolRegions::isRegion(object)) return false;
    if (auto* folder = dynamic_cast<GTreeEntry*>(object)) {
        if (folder->getObject()) return canAccept(folder->getObject(), targetObject);
        if (!target) return true;
        for (GTreeEntry* child = folder->getFirstChild(); child; child = child->getNextSibling()) {
            if (child->getObject() && !canAccept(child->getObject(), targetObject)) return false;
        }
        return true;
    }
    auto* medium = dynamic_cast<PMediaDescriptor*>(object);
    // Nothing here reads an OMF file's media: such a drop, like any other object's,
    // would be taken and then bring nothing in, so it is refused.
    if (!medium) return false;
    return canDropMedium(medium, target);
}
