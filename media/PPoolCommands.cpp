// PPool: its own "Media" commands (asked and done through action messages),
// the offer to conform clips after a rate change, and the question about new
// files nobody saved when the pool goes.

#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "engine/MProject.h"
#include "engine/MProjectPool.h"
#include "engine/MRoot.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "gui/windows/UWindow.h"
#include "media/PEngineFileRelease.h"
#include "media/PMediaDescriptor.h"
#include "media/PMediaFinder.h"
#include "media/PPool.h"
#include "media/PPoolInteraction.h"
#include "storage/FNPath.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* checkFilesAction { "Check Files" };
constexpr const char* conformFilesAction { "Conform Files" };
constexpr const char* prepareArchiveAction { "Prepare Archive" };
constexpr const char* findAction { "Find" };
constexpr const char* emptyTrashAction { "Empty Trash" };

int answerOf(bool done) {
    return done ? PPool::actionEnabled : PPool::actionDisabled;
}

bool named(const char* action, const char* name) {
    return std::strcmp(action, name) == 0;
}

bool usedByOtherPools(const PMediaDescriptor* medium, const std::vector<MProjectPool*>& others) {
    for (int index = 0; FPath* file = medium->getFile(index); ++index) {
        auto* path = dynamic_cast<FNPath*>(file);
        for (MProjectPool* other : others)
            if (path && other->isFileUsed(*path)) return true;
    }
    return false;
}

}  // namespace

int PPool::answerQuery(const char* action, FMessage* message) {
    const auto answer = answerOf;
    if (named(action, checkFilesAction)) return answer(anyMediumMissing());
    if (named(action, conformFilesAction)) return answer((root || !ownPath) && !anyMediumMissing());
    if (named(action, prepareArchiveAction)) return answer(!anyMediumMissing() && hasMediaOutsideTrash());
    if (named(action, findAction))
        return answer(!collectMedia().empty() && message && message->getObjectAttribute(windowAttribute));
    if (named(action, emptyTrashAction)) {
        if (tree && tree->getInformer()) return actionUnhandled;
        return answer(getTrashFolder() && getTrashFolder()->hasChildren());
    }
    return actionUnhandled;
}

int PPool::performAction(const char* action, FMessage* message) {
    if (named(action, checkFilesAction)) return checkFiles(true, true), actionEnabled;
    if (named(action, conformFilesAction)) return answerOf(conformFiles(nullptr, true));
    if (named(action, prepareArchiveAction)) return answerOf(prepareArchive());
    if (named(action, findAction)) {
        auto* window = message ? dynamic_cast<UWindow*>(message->getObjectAttribute(windowAttribute)) : nullptr;
        return answerOf(window && PMediaFinder::openFor(this, window));
    }
    if (named(action, emptyTrashAction)) {
        if (PPoolInteraction::askCurrent(eraseWarningText, "Erase", "Cancel") != 1) return actionDisabled;
        return answerOf(emptyTrash(root ? root->getActionProcessor() : nullptr, true));
    }
    return actionUnhandled;
}

bool PPool::hasMediaOutsideTrash() const {
    const std::vector<PMediaDescriptor*> media = collectMedia();
    return std::any_of(media.begin(), media.end(), [this](PMediaDescriptor* medium) { return !isInTrash(medium); });
}

bool PPool::offerRateConversion() {
    if (!root) return true;
    std::vector<FNPath*> missing;  // the media's own paths, not retained
    collectMissingFiles(&missing);
    std::vector<PMediaDescriptor*> clips;
    for (PMediaDescriptor* medium : collectMedia()) {
        auto* file = dynamic_cast<FNPath*>(medium->getFile(0));
        const bool gone =
            file && std::any_of(missing.begin(), missing.end(), [file](FNPath* path) { return path->isEqual(file); });
        if (medium->isKindOf(PMediaDescriptor::audioClipClass) && medium->getSampleRate() != root->getSampleRate() &&
            !gone)
            clips.push_back(medium);
    }
    if (clips.empty() || PPoolInteraction::askCurrent(rateConversionQuestion, "Convert", "No") != 1) return true;
    return conformFiles(&clips, false);
}

// New files nobody saved go when the user agrees, unless another open pool uses them.
void PPool::discardUnsavedFiles() {
    if (!tree) return;
    std::vector<MProjectPool*> others;
    if (MProject* project = MProject::get()) project->collectPools(others);
    others.erase(std::remove(others.begin(), others.end(), static_cast<MProjectPool*>(this)), others.end());
    std::vector<PMediaDescriptor*> kept;
    bool recorded = false;
    bool created = false;
    for (PMediaDescriptor* medium : collectMedia()) {
        const bool isRecorded = medium->hasMediaFlag(PMediaDescriptor::recordedFlag);
        const bool isCreated = medium->hasMediaFlag(PMediaDescriptor::createdFileFlag);
        if (medium->hasMediaFlag(PMediaDescriptor::storedFlag) || (!isRecorded && !isCreated)) continue;
        if (!others.empty() && usedByOtherPools(medium, others)) continue;
        kept.push_back(medium);
        recorded = recorded || isRecorded;
        created = created || (isCreated && !isRecorded);
    }
    const bool deleteRecorded = recorded && PPoolInteraction::askCurrent(discardRecordedQuestion, "Delete", "No") == 1;
    const bool deleteCreated = created && PPoolInteraction::askCurrent(discardCreatedQuestion, "Delete", "No") == 1;
    if (!deleteRecorded && !deleteCreated) return;
    PEngineFileRelease release;
    for (PMediaDescriptor* medium : kept) {
        const bool isRecorded = medium->hasMediaFlag(PMediaDescriptor::recordedFlag);
        if ((isRecorded && deleteRecorded) || (!isRecorded && deleteCreated)) medium->deleteFile();
    }
}
