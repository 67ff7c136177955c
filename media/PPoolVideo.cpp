// Video files in the pool: their import, the audio streams they hold written
// into audio files of the project, and the commands that pick the files.

#include "media/PPool.h"

#include "audiofile/AudioFile.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "engine/MRoot.h"
#include "graphed/GTree.h"
#include "media/PImportSource.h"
#include "media/PMediaDescriptor.h"
#include "media/PPoolInteraction.h"
#include "platform/codec/CodecAudioReplacement.h"
#include "platform/codec/CodecMediaFile.h"
#include "storage/FFileStream.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr const char* videoPathKey { "Video Path" };
constexpr const char* streamFailureFormat { "Audio stream %d of file " };

UTranslationRecord importAudioTitle { "Import Audio" };
UTranslationRecord importMediumTitle { "Import Medium" };
UTranslationRecord importVideoTitle { "Import Video" };
UTranslationRecord audioFromVideoTitle { "Import audio tracks from video" };
UTranslationRecord extractingTitle { "Importing audio stream from video file..." };
UTranslationRecord failedStreamsText { "These audio streams could not be imported:\n" };
UTranslationRecord selectVideoTitle { "Select video file" };
UTranslationRecord selectAudioTitle { "Select audio file" };
UTranslationRecord replacingTitle { "Replacing audio stream in video file..." };
constexpr const char* replacingSuffix { "-replacing" };

// The start folder stored under the key, else under the fallback key.
FSharedHolder<FNPath> storedFolder(const char* key, const char* fallback) {
    FSharedHolder<FNPath> folder(new FNPath(FNPath::folderKind));
    if (!folder->loadDefaultPath(key) && (fallback == nullptr || !folder->loadDefaultPath(fallback))) folder.reset();
    return folder;
}

// The next dialog starts in the folder of the file chosen, never in the file.
void storeFolderOf(const FNPath& file, const char* key) {
    FNPath folder(file);
    folder.ascend();
    folder.storeAsDefaultPath(key);
}

void releaseAll(std::vector<FNPath*>& paths) {
    for (FNPath* path : paths) path->release();
    paths.clear();
}

}  // namespace

void PPool::reportStreamFailures(const std::vector<std::string>& failures) {
    PPoolInteraction* user = PPoolInteraction::current();
    if (failures.empty() || user == nullptr) return;
    std::string text = getTranslatedString(&failedStreamsText);
    for (const std::string& line : failures) text += "\n" + line;
    user->ask(text.c_str(), getTranslatedString(&PPoolInteraction::okButton));
}

bool PPool::importChosen(const char* title, const std::vector<const FFileType*>& types, const char* className,
                         std::vector<PMediaDescriptor*>* result) {
    PPoolInteraction* user = PPoolInteraction::current();
    FSharedHolder<FNPath> start = storedFolder(mediaPathKey, nullptr);
    std::vector<FNPath*> chosen;
    bool extract = false;
    if (user == nullptr || !user->chooseFilesToOpen(title, types, start.get(), false, extract, chosen)) {
        releaseAll(chosen);
        return false;
    }
    storeFolderOf(*chosen.front(), mediaPathKey);
    const bool imported = importFiles(chosen, false, result, className);
    releaseAll(chosen);
    return imported;
}

bool PPool::importAudio(std::vector<PMediaDescriptor*>* result) {
    return importChosen(getTranslatedString(&importAudioTitle), getAudioFileTypes(), PMediaDescriptor::audioClipClass,
                        result);
}

bool PPool::importMedium(std::vector<PMediaDescriptor*>* result) {
    return importChosen(getTranslatedString(&importMediumTitle), getMediaFileTypes(), nullptr, result);
}

bool PPool::importVideo(std::vector<PMediaDescriptor*>* result) {
    PPoolInteraction* user = PPoolInteraction::current();
    FSharedHolder<FNPath> start = storedFolder(videoPathKey, mediaPathKey);
    std::vector<FNPath*> chosen;
    bool extract = false;
    if (user == nullptr || !user->chooseFilesToOpen(getTranslatedString(&importVideoTitle), getVideoFileTypes(),
                                                    start.get(), true, extract, chosen)) {
        releaseAll(chosen);
        return false;
    }
    storeFolderOf(*chosen.front(), videoPathKey);
    // The audio of a video already in the pool is not extracted again.
    std::vector<FNPath*> toExtract;
    if (extract)
        for (FNPath* path : chosen)
            if (!isFileUsed(*path)) toExtract.push_back(path);
    const bool imported = importFiles(chosen, false, result, PMediaDescriptor::videoClipClass);
    if (extract && imported) {
        std::vector<std::string> failures;
        importAudioStreams(toExtract, result, &failures);
        reportStreamFailures(failures);
        releaseAll(chosen);
        return true;
    }
    releaseAll(chosen);
    return imported;
}

bool PPool::importAudioFromVideo(std::vector<PMediaDescriptor*>* result) {
    PPoolInteraction* user = PPoolInteraction::current();
    FSharedHolder<FNPath> start = storedFolder(videoPathKey, mediaPathKey);
    std::vector<FNPath*> chosen;
    bool extract = false;
    if (user == nullptr || !user->chooseFilesToOpen(getTranslatedString(&audioFromVideoTitle), getVideoFileTypes(),
                                                    start.get(), false, extract, chosen)) {
        releaseAll(chosen);
        return false;
    }
    storeFolderOf(*chosen.front(), videoPathKey);
    std::vector<std::string> failures;
    importAudioStreams(chosen, result, &failures);
    reportStreamFailures(failures);
    releaseAll(chosen);
    return true;
}

// Without a project root the streams keep their own rate and width (16 bits for coded streams).
bool PPool::importAudioStreams(const std::vector<FNPath*>& videos, std::vector<PMediaDescriptor*>* result,
                               std::vector<std::string>* failures) {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    const auto& types = getAudioFileTypes();
    FSharedHolder<FNPath> audio(files != nullptr && !types.empty() ? getAudioDirectory() : nullptr);
    if (!audio) return true;
    PPoolInteraction* user = PPoolInteraction::current();
    for (FNPath* video : videos) {
        CodecMediaFile media;
        char full[FNPath::fullPathCapacity] {};
        video->copyFullPath(full);
        if (!media.open(full)) continue;
        for (int stream = 0; stream < media.getAudioStreamCount(); ++stream) {
            PImportSource source;
            FSharedHolder<FNPath> path(new FNPath(video->getNameText().getChars(), audio.get(), FNPath::fileKind));
            path->setFileType(types.front());
            path->applyTypeExtension(true);
            FFileStream* reserved =
                files->createUniqueFile(path.get(), FFileStream::writeAccess | FFileStream::createExclusive);
            if (reserved != nullptr) files->closeFile(reserved);
            const float rate = root != nullptr ? root->getSampleRate() : 0.0f;
            const int bits = root != nullptr ? static_cast<int>(root->getRecordFormat()) : 0;
            FSharedHolder<AudioFile> target;
            if (reserved != nullptr && source.open(video, stream))
                target.reset(
                    source.createTarget(path.get(), rate > 0.0f ? rate : source.getSampleRate(),
                                        bits > 0 ? bits : std::min(source.getBitsPerSample(), PImportSource::floatBits),
                                        source.getChannelCount()));
            PImportSource::Result outcome = PImportSource::Result::failed;
            if (target) {
                if (user)
                    user->beginProgress(getTranslatedString(&extractingTitle), path->getNameText().getChars(), 1, true);
                outcome =
                    source.copyInto(target.get(), [user](std::int64_t) { return !user || !user->progressAborted(); });
                if (user) user->endProgress();
                target->close();
            }
            if (outcome == PImportSource::Result::done) {
                PMediaDescriptor* clip = makeCreatedClip(path.get());
                if (clip != nullptr && addMediaDescriptor(clip, nullptr) != nullptr) {
                    if (result) result->push_back(clip);
                    continue;
                }
                if (clip != nullptr) clip->release();
            }
            if (reserved != nullptr) files->deleteFile(path.get());
            if (outcome == PImportSource::Result::aborted || failures == nullptr) continue;
            char line[64];
            std::snprintf(line, sizeof line, streamFailureFormat, stream + 1);
            failures->push_back(std::string(line) + full);
        }
    }
    return true;
}

namespace {

// One file of the types, or null (a new reference).
FNPath* chooseOne(PPoolInteraction* user, UTranslationRecord& title, const std::vector<const FFileType*>& types,
                  FNPath* start) {
    std::vector<FNPath*> chosen;
    bool extract = false;
    if (!user->chooseFilesToOpen(getTranslatedString(&title), types, start, false, extract, chosen) || chosen.empty()) {
        releaseAll(chosen);
        return nullptr;
    }
    FNPath* first = chosen.front();
    chosen.erase(chosen.begin());
    releaseAll(chosen);
    return first;
}

}  // namespace

// The new file is written beside the video under a name of its own and takes
// the video's name only when it is complete.
bool PPool::replaceAudioStreamInVideo() {
    PPoolInteraction* user = PPoolInteraction::current();
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (user == nullptr || files == nullptr) return false;
    FSharedHolder<FNPath> start = storedFolder(mediaPathKey, nullptr);
    FSharedHolder<FNPath> video(chooseOne(user, selectVideoTitle, getVideoFileTypes(), start.get()));
    if (!video) return false;
    FSharedHolder<FNPath> audio(chooseOne(user, selectAudioTitle, getAudioFileTypes(), start.get()));
    if (!audio) return false;
    storeFolderOf(*audio, mediaPathKey);
    CmText base;
    CmText extension;
    video->getBaseName(base);
    video->getExtension(extension);
    FNPath folder(*video);
    folder.ascend();
    const std::string name = std::string(base.getChars()) + replacingSuffix + "." + extension.getChars();
    FSharedHolder<FNPath> replacement(new FNPath(name.c_str(), &folder, FNPath::fileKind));
    FFileStream* reserved =
        files->createUniqueFile(replacement.get(), FFileStream::writeAccess | FFileStream::createExclusive);
    if (reserved == nullptr) return false;
    files->closeFile(reserved);
    user->beginProgress(getTranslatedString(&replacingTitle), video->getNameText().getChars(), 1);
    const auto result =
        CodecAudioReplacement::replace(video->fullPath().getChars(), 0, audio->fullPath().getChars(),
                                       replacement->fullPath().getChars(), [user] { return !user->progressAborted(); });
    user->endProgress();
    if (result != CodecAudioReplacement::Result::done ||
        std::rename(replacement->fullPath().getChars(), video->fullPath().getChars()) != 0) {
        files->deleteFile(replacement.get());
        return false;
    }
    return true;
}
