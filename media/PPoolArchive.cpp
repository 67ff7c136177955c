// "Prepare Archive": media whose files lie outside the project folder are
// copied into it and the pool points at the copies, so the project folder
// alone holds everything the project plays.

#include "audiofile/AudioFile.h"
#include "collect/FSharedHolder.h"
#include "graphed/GTree.h"
#include "graphed/GTreeIterator.h"
#include "media/PAudioCopy.h"
#include "media/PEngineFileRelease.h"
#include "media/PMediaDescriptor.h"
#include "media/PPool.h"
#include "media/PPoolFileProgress.h"
#include "media/PPoolInteraction.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <algorithm>
#include <cstdint>
#include <string>

// What a run copies or freezes, and the one answer of each question: 0 not asked, 1 yes, 2 no.
struct PPool::ArchiveList {
    std::vector<PMediaDescriptor*> media;
    int freezeAnswer { 0 };
    int videoAnswer { 0 };
    bool asked { false };
};

bool PPool::prepareArchive() {
    FNPath* projectFolder = getProjectDirectory();
    if (!projectFolder || !tree) return false;
    FSharedHolder<FNPath> audio(getAudioDirectory());
    if (collectMedia().empty()) {
        PPoolInteraction::askCurrent(readyForArchiveText, "OK");
        return true;
    }
    if (collectMissingFiles(nullptr))
        return PPoolInteraction::askCurrent(missingFilesText, "Find", "Cancel") == 1 && checkFiles(true, false);
    ArchiveList list = collectArchiveList();
    if (list.media.empty()) {
        PPoolInteraction::askCurrent(readyForArchiveText, "OK");
        return true;
    }
    if (!checkDiskSpace(list.media, -1.0, -1, false)) {
        PPoolInteraction::askCurrent(noArchiveSpaceText, "OK");
        return false;
    }
    if (!list.asked && PPoolInteraction::askCurrent(externFilesText, "Proceed", "Cancel") != 1) return false;
    bool failed = false;
    bool changed = false;
    const bool aborted = copyIntoProject(list.media, audio.get(), changed, failed);
    if (!aborted) PPoolInteraction::askCurrent(failed ? notCopiedText : readyForArchiveText, "OK");
    if (changed) {
        setModified();
        tree->changed(0);
    }
    return true;
}

// Media outside the project folder, video only when the user wants it; edited
// media inside it when the user wants their edits frozen.
PPool::ArchiveList PPool::collectArchiveList() {
    ArchiveList list;
    for (PMediaDescriptor* medium : collectMedia()) {
        if (!medium->getFile(0) || isInTrash(medium)) continue;
        if (liesInProjectFolder(medium)) {
            if (!medium->hasEditHistory()) continue;
            if (list.freezeAnswer == 0) {
                list.asked = true;
                list.freezeAnswer = PPoolInteraction::askCurrent(freezeForArchiveText, "Freeze", "No") == 1 ? 1 : 2;
            }
            if (list.freezeAnswer == 1) list.media.push_back(medium);
            continue;
        }
        if (medium->isKindOf(PMediaDescriptor::videoClipClass)) {
            if (list.videoAnswer == 0) {
                list.asked = true;
                list.videoAnswer = PPoolInteraction::askCurrent(copyVideoText, "Copy", "No") == 1 ? 1 : 2;
            }
            if (list.videoAnswer != 1) continue;
        }
        list.media.push_back(medium);
    }
    return list;
}

// Checked afresh: the project folder may have moved since the descriptor last looked.
bool PPool::liesInProjectFolder(PMediaDescriptor* medium) const {
    auto* file = dynamic_cast<FNPath*>(medium->getFile(0));
    FNPath* folder = getProjectDirectory();
    return file && folder && file->isInside(folder);
}

// True when the user aborted.
bool PPool::copyIntoProject(const std::vector<PMediaDescriptor*>& media, FNPath* audio, bool& changed, bool& failed) {
    PPoolInteraction* user = PPoolInteraction::current();
    if (user) user->beginFilesProgress(archiveTitle, assemblingText, static_cast<int>(media.size()));
    bool aborted = false;
    {
        PEngineFileRelease release;
        for (PMediaDescriptor* medium : media) {
            if (user && user->progressAborted()) {
                aborted = true;
                break;
            }
            // An abort inside the file leaves no part of it: the copy takes its file away.
            PPoolFileProgress progress;
            const bool copied = copyMediumIntoProject(medium, audio, &progress);
            if (progress.wasAborted()) {
                aborted = true;
                break;
            }
            changed = changed || copied;
            failed = failed || !copied;
            if (user) user->advanceProgress();
        }
    }
    if (user) user->endProgress();
    return aborted;
}

bool PPool::copyMediumIntoProject(PMediaDescriptor* medium, FNPath* audio, PPoolFileProgress* progress) {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    auto* source = dynamic_cast<FNPath*>(medium->getFile(0));
    FNPath* folder = medium->isKindOf(PMediaDescriptor::audioClipClass) && audio ? audio : getProjectDirectory();
    if (!files || !source || !folder) return false;
    // Listed from inside the project folder: its edits go into its own file.
    if (liesInProjectFolder(medium)) return medium->freezeEdits(0, source, progress);
    FSharedHolder<FNPath> target(new FNPath(source->getNameText().getChars(), folder, FNPath::fileKind));
    target->setFileType(&source->getFileType());
    target->makeUnique();
    if (AudioStream* edited = medium->hasEditHistory() ? medium->getEditedAudio() : nullptr) {
        const std::int64_t frames = std::max<std::int64_t>(edited->getLength(), 1);
        progress->setText((std::string(copyingFileText) + source->getNameText().getChars()).c_str());
        progress->setMin(0);
        progress->setMax(framesProgressSteps);
        const PAudioCopy::Progress reportFrames = [progress, frames](std::int64_t done) {
            progress->setValue(static_cast<int>(done * framesProgressSteps / frames));
            return !progress->wasAborted();
        };
        FSharedHolder<AudioFile> written(PAudioCopy::copyAudioToNewFile(edited, target.get(), reportFrames));
        if (!written) return false;
        written.reset();
        // The new file holds the edited audio: the clip reads it as it is, not through the old edits.
        if (!medium->takeAudioFile(target.get(), true)) return false;
    } else {
        // A file path as destination comes back as it is, without a reference of its own.
        if (files->copyFile(source, target.get(), progress) != target.get()) return false;
        const FSharedHolder<FNPath> own(new FNPath(*target));
        medium->setFile(own.get(), 0);
    }
    medium->setMediaFlag(PMediaDescriptor::createdFileFlag, true);
    return true;
}
