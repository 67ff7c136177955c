// Conforming the pool's audio files to the project's rate and resolution:
// each chosen clip's file is written anew into the Audio folder, and the clip
// then plays the new file (replacing the old one on request).

#include "audiofile/AudioFile.h"
#include "collect/FSharedHolder.h"
#include "engine/MRoot.h"
#include "graphed/GTree.h"
#include "graphed/GTreeIterator.h"
#include "media/PEngineFileRelease.h"
#include "media/PImportSource.h"
#include "media/PMediaDescriptor.h"
#include "media/PPool.h"
#include "media/PPoolInteraction.h"
#include "storage/FFileStream.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <algorithm>
#include <string>

// One clip of a run: its source and, once written, the new file.
struct PPool::Conversion {
    PMediaDescriptor* clip { nullptr };
    float rate { 0.0f };
    int bits { 0 };
    int channels { 0 };
    std::int64_t frames { 0 };
    FSharedHolder<FNPath> made;
};

FNPath* PPool::firstFileOf(PMediaDescriptor* clip) {
    return dynamic_cast<FNPath*>(clip->getFile(0));
}

std::vector<PMediaDescriptor*> PPool::chooseAudioClips(const std::vector<PMediaDescriptor*>* given) const {
    std::vector<PMediaDescriptor*> chosen;
    const std::vector<PMediaDescriptor*> all = given && !given->empty() ? *given : collectMedia();
    for (PMediaDescriptor* medium : all)
        if (medium->isKindOf(PMediaDescriptor::audioClipClass) &&
            medium->getMediaStatus() == PMediaDescriptor::available)
            chosen.push_back(medium);
    return chosen;
}

// False when a chosen clip's file is missing: the answer is then in result.
bool PPool::passesMissingFileGuard(const std::vector<PMediaDescriptor*>& clips, bool& result) {
    std::vector<FNPath*> missing;
    collectMissingFiles(&missing);
    const bool anyChosen = std::any_of(clips.begin(), clips.end(), [&missing](PMediaDescriptor* clip) {
        FNPath* file = firstFileOf(clip);
        return file &&
               std::any_of(missing.begin(), missing.end(), [file](FNPath* gone) { return gone->isEqual(file); });
    });
    if (!anyChosen) return true;
    result = PPoolInteraction::askCurrent(missingFilesText, "Find", "Cancel") == 1 && checkFiles(true, false);
    return false;
}

bool PPool::conformFiles(const std::vector<PMediaDescriptor*>* given, bool fromMenu) {
    if (!root) return false;
    const std::vector<PMediaDescriptor*> clips = chooseAudioClips(given);
    if (clips.empty()) {
        PPoolInteraction::askCurrent(noFilesToConvertText, "OK");
        return true;
    }
    bool result = false;
    if (!passesMissingFileGuard(clips, result)) return result;
    const float projectRate = root->getSampleRate();
    const int projectBits = static_cast<int>(root->getRecordFormat());
    std::vector<Conversion> runs = collectNonConforming(clips, projectRate, fromMenu ? projectBits : 0);
    if (runs.empty()) {
        PPoolInteraction::askCurrent(filesConformText, "OK");
        return true;
    }
    std::vector<PMediaDescriptor*> needing;
    for (const Conversion& run : runs) needing.push_back(run.clip);
    if (!checkDiskSpace(needing, projectRate, fromMenu ? projectBits : -1, false)) {
        PPoolInteraction::askCurrent(noConvertSpaceText, "OK");
        return false;
    }
    bool replace = false;
    if (!askBeforeConforming(runs, replace)) return false;
    if (!writeConversions(runs)) return false;
    replaceConformed(runs, replace);
    return true;
}

std::vector<PPool::Conversion> PPool::collectNonConforming(const std::vector<PMediaDescriptor*>& clips, float rate,
                                                           int minimumBits) const {
    std::vector<Conversion> runs;
    for (PMediaDescriptor* clip : clips) {
        PImportSource source;
        if (!source.open(firstFileOf(clip))) continue;
        const bool rateDiffers = rate > 0.0f && source.getSampleRate() != rate;
        const bool tooNarrow = source.getBitsPerSample() < minimumBits;
        if (!rateDiffers && !tooNarrow) continue;
        Conversion run;
        run.clip = clip;
        run.rate = rate > 0.0f ? rate : source.getSampleRate();
        run.bits = tooNarrow ? minimumBits : source.getBitsPerSample();
        run.channels = source.getChannelCount();
        run.frames = source.getFrameCount();
        runs.push_back(std::move(run));
    }
    return runs;
}

bool PPool::askBeforeConforming(const std::vector<Conversion>& runs, bool& replace) {
    const bool edited =
        std::any_of(runs.begin(), runs.end(), [](const Conversion& run) { return run.clip->hasEditHistory(); });
    if (edited && PPoolInteraction::askCurrent(editsFrozenText, "Proceed", "Cancel") != 1) return false;
    FSharedHolder<FNPath> audio(getAudioDirectory());
    const bool insideAudio = audio && std::any_of(runs.begin(), runs.end(), [&audio](const Conversion& run) {
                                 FNPath* file = firstFileOf(run.clip);
                                 return file && file->isInside(audio.get());
                             });
    if (!insideAudio) return true;
    const int answer = PPoolInteraction::askCurrent(keepSourcesText, "Keep", "Replace", "Cancel");
    if (answer == 2) {
        replace = PPoolInteraction::askCurrent(cannotUndoText, "Proceed", "Cancel") == 1;
        return replace;
    }
    return answer == 1;
}

// Every new file, or none: after Abort the files written so far are deleted.
bool PPool::writeConversions(std::vector<Conversion>& runs) {
    FSharedHolder<FNPath> audio(getAudioDirectory());
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (!audio || !files) return false;
    PPoolInteraction* user = PPoolInteraction::current();
    const bool perClip = runs.size() > 1;
    if (user && !perClip) {
        const std::string title = std::string(convertingFileTitle) + runs.front().clip->getNameText().getChars();
        user->beginProgress(title.c_str(), "", static_cast<int>(runs.front().frames / PImportSource::blockFrames + 1),
                            true);
    } else if (user) {
        user->beginFilesProgress(convertingFilesTitle, "", static_cast<int>(runs.size()));
    }
    bool aborted = false;
    int failed = 0;
    for (Conversion& run : runs) {
        if (aborted) break;
        if (user && perClip) user->showFileProgress(run.clip->getNameText().getChars(), 0, frameCountOf(run.clip));
        const PImportSource::Result result = writeConversion(run, audio.get(), perClip);
        if (user && perClip) user->advanceProgress();
        aborted = result == PImportSource::Result::aborted;
        if (result != PImportSource::Result::done) ++failed;
    }
    if (user) user->endProgress();
    if (aborted) {
        for (Conversion& run : runs)
            if (run.made) files->deleteFile(run.made.get());
        return false;
    }
    if (failed > 0)
        PPoolInteraction::askCurrent(
            failed == static_cast<int>(runs.size()) ? conversionFailedText : someNotConvertedText, "OK");
    return true;
}

PImportSource::Result PPool::writeConversion(Conversion& run, FNPath* audio, bool perClip) {
    FNPath* source = firstFileOf(run.clip);
    PImportSource reader;
    if (!source || !reader.open(source)) return PImportSource::Result::failed;
    FSharedHolder<FNPath> path(new FNPath(source->getNameText().getChars(), audio, FNPath::fileKind));
    const PImportSource::Result result =
        writeConvertedFile(reader, path.get(), run.rate, run.bits, run.channels, run.clip, perClip);
    if (result == PImportSource::Result::done) run.made = std::move(path);
    return result;
}

// The clips play their new files; in replace mode a clip that alone uses a
// file of the Audio folder keeps its old file name.
void PPool::replaceConformed(std::vector<Conversion>& runs, bool replace) {
    FSharedHolder<FNPath> audio(getAudioDirectory());
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    PEngineFileRelease release;
    for (Conversion& run : runs) {
        if (!run.made) continue;
        FNPath* old = firstFileOf(run.clip);
        FSharedHolder<FNPath> oldPath(old ? new FNPath(*old) : nullptr);
        FNPath* playing = run.made.get();
        if (replace && oldPath && audio && oldPath->isInside(audio.get()) && isOnlyDescriptorOfFile(run.clip)) {
            const bool rateChanged = run.clip->getSampleRate() != run.rate;
            const bool deleted = rateChanged ? run.clip->deleteFile() : run.clip->deleteAudioFiles();
            if (deleted && files->rename(run.made.get(), oldPath->getNameText().getChars())) playing = run.made.get();
        }
        FSharedHolder<FNPath> own(new FNPath(*playing));
        run.clip->takeAudioFile(own.get(), true);
    }
    setModified();
}
