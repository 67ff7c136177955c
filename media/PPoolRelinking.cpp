// Finding the missing files of a pool and pointing its media at new locations.

#include "media/PPool.h"

#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "engine/MPlayer.h"
#include "media/PMediaDescriptor.h"
#include "media/PPoolInteraction.h"
#include "media/PPoolOwner.h"
#include "storage/FNPath.h"
#include "storage/FNPathMapper.h"

#include <algorithm>

namespace {

constexpr const char* checkRebuildsMessage { "CheckRebuilds" };

UTranslationRecord nothingMissingText { "No file is missing!" };
UTranslationRecord collectingText { "Collecting missing files..." };
UTranslationRecord resolvingText { "Resolve Missing Files" };

bool isListed(const std::vector<FNPath*>& missing, const FNPath* path) {
    return std::any_of(missing.begin(), missing.end(), [path](const FNPath* listed) { return listed->isEqual(path); });
}

}  // namespace

bool PPool::collectMissingFiles(std::vector<FNPath*>* missing) {
    const std::vector<PMediaDescriptor*> media = collectMedia();
    PPoolInteraction* user = PPoolInteraction::current();
    bool showing = false;
    int met = 0;
    for (PMediaDescriptor* descriptor : media) {
        ++met;
        if (showing) user->advanceProgress();
        if (descriptor->getMediaStatus() == PMediaDescriptor::available) continue;
        if (missing == nullptr) return true;
        if (!showing && user && static_cast<int>(media.size()) > collectProgressAbove) {
            showing = true;
            user->beginProgress(getTranslatedString(&collectingText), "", static_cast<int>(media.size()));
            for (int step = 0; step < met; ++step) user->advanceProgress();
        }
        if (descriptor->updateMediaStatus()) continue;
        for (int index = 0; index < descriptor->getFileCount(); ++index) {
            auto* path = dynamic_cast<FNPath*>(descriptor->getFile(index));
            if (path == nullptr || descriptor->fileExists(index)) continue;
            // Beyond the limit the linear test would cost too much; doubles are then kept.
            if (static_cast<int>(missing->size()) >= duplicateTestLimit || !isListed(*missing, path))
                missing->push_back(path);
        }
    }
    if (showing) user->endProgress();
    return missing != nullptr && !missing->empty();
}

void PPool::searchWithMappers(std::vector<FNPath*>& missing) {
    PPoolInteraction* user = PPoolInteraction::current();
    const bool showing = user && static_cast<int>(missing.size()) >= searchProgressFrom;
    if (showing) user->beginProgress(getTranslatedString(&resolvingText), "", static_cast<int>(missing.size()));
    for (auto file = missing.begin(); file != missing.end();) {
        if (showing) user->advanceProgress();
        bool relinked = false;
        for (const auto& mapper : mappers) {
            FSharedHolder<FNPath> candidate(mapper->find(*file, true));
            if (!candidate) continue;
            relinked = relinkFile(*file, candidate.get());
            break;
        }
        file = relinked ? missing.erase(file) : file + 1;
    }
    if (showing) user->endProgress();
}

bool PPool::checkFiles(bool report, bool search) {
    std::vector<FNPath*> missing;
    PPoolInteraction* user = PPoolInteraction::current();
    bool anyMissing = collectMissingFiles(&missing);
    if (!anyMissing && report && user) user->ask(getTranslatedString(&nothingMissingText), nullptr);
    if (anyMissing) {
        // The paths may be replaced while relinking: hold them for the run.
        for (FNPath* path : missing) path->retain();
        std::vector<FNPath*> held = missing;
        if (search) searchWithMappers(missing);
        if (!missing.empty() && user) user->resolveMissingFiles(this, missing);
        for (FNPath* path : held) path->release();
        anyMissing = collectMissingFiles(nullptr);
    }
    if (owner) owner->sendTreeMessage(checkRebuildsMessage);
    // Segments queued before the relink still read the old files: the player queues again.
    MPlayer* player = root ? MPlayer::getAudioPlayer() : nullptr;
    if (player) player->rescheduleSources();
    return !anyMissing;
}

bool PPool::relinkFile(FPath* oldPath, FPath* newPath) {
    if (oldPath == nullptr) return false;
    FSharedHolder<FPath> held(oldPath);
    oldPath->retain();
    bool found = false;
    bool stillMissing = false;
    for (PMediaDescriptor* descriptor : collectMedia()) {
        for (int index = 0; index < descriptor->getFileCount(); ++index) {
            FPath* file = descriptor->getFile(index);
            if (file == nullptr || !file->isEqual(oldPath) || !descriptor->setFile(newPath, index)) continue;
            setModified();
            if (descriptor->fileExists(index)) {
                found = true;
                descriptor->updateMediaStatus();
            } else {
                stillMissing = true;
            }
        }
    }
    return found && !stillMissing;
}
