#include "audio/PAudioEditFiles.h"

#include "audiofile/AudioCluster.h"
#include "audiofile/AudioFile.h"
#include "collect/FLock.h"
#include "collect/FSharedHolder.h"
#include "storage/FFileSystem.h"
#include "storage/FNPath.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

struct CreatedFiles {
    FLock lock;
    std::set<std::string> paths;
};

CreatedFiles& createdFiles() {
    static CreatedFiles files;
    return files;
}

std::string resolved(const FNPath* path) {
    const std::string text = path->fullPath().getChars();
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(text, error);
    return error ? text : canonical.string();
}

bool isUsed(const AudioCluster* cluster, const AudioStream* stream) {
    for (int n = 0; n < cluster->getSegmentCount(); ++n)
        if (cluster->getSegment(n).getStream() == stream) return true;
    return false;
}

}  // namespace

void PAudioEditFiles::remember(const FNPath* file) {
    if (file == nullptr) return;
    CreatedFiles& created = createdFiles();
    FLockHolder held(created.lock);
    created.paths.insert(resolved(file));
}

void PAudioEditFiles::forget(const FNPath* file) {
    if (file == nullptr) return;
    CreatedFiles& created = createdFiles();
    FLockHolder held(created.lock);
    created.paths.erase(resolved(file));
}

bool PAudioEditFiles::wasCreatedHere(const FNPath* file) {
    if (file == nullptr) return false;
    CreatedFiles& created = createdFiles();
    FLockHolder held(created.lock);
    return created.paths.count(resolved(file)) > 0;
}

bool PAudioEditFiles::mayDelete(const FNPath* file, const FNPath* projectFolder) {
    if (file == nullptr || projectFolder == nullptr || !wasCreatedHere(file)) return false;
    const FSharedHolder<FNPath> edits(new FNPath(editsFolderName, projectFolder, FNPath::folderKind));
    const FSharedHolder<FNPath> folder(new FNPath(resolved(edits.get()).c_str(), FNPath::folderKind));
    const FSharedHolder<FNPath> candidate(new FNPath(resolved(file).c_str(), FNPath::fileKind));
    return candidate->isInside(folder.get()) && !candidate->sameAs(folder.get());
}

bool PAudioEditFiles::deleteFile(const FNPath* file, const FNPath* projectFolder) {
    if (!mayDelete(file, projectFolder)) return false;
    auto* path = const_cast<FNPath*>(file);
    FFileSystem* files = FFileSystem::getCurrent();
    const bool gone = files->deleteFile(path) || !files->exists(path);
    if (gone) forget(file);
    return gone;
}

void PAudioEditFiles::deleteUnusedFiles(AudioCluster* cluster, const FNPath* projectFolder) {
    if (cluster == nullptr) return;
    std::vector<FSharedHolder<AudioFile>> unused;
    for (int n = 1; n < cluster->getStreamCount(); ++n) {
        AudioStream* stream = cluster->getStreamAt(n);
        AudioFile* file = stream->asAudioFile();
        // Undo and redo audio hold their own references to the files they read.
        if (file == nullptr || isUsed(cluster, stream) || file->getRefCount() != 1) continue;
        file->retain();
        unused.emplace_back(file);
    }
    cluster->removeUnusedFiles();
    for (const auto& file : unused) {
        if (file->getRefCount() != 1 || !mayDelete(file->getPath(), projectFolder)) continue;
        if (file->remove()) forget(file->getPath());
    }
}

void PAudioEditFiles::releaseKeptAudio(FSharedHolder<AudioCluster>& audio, const FNPath* projectFolder,
                                       const FNPath* spared) {
    if (!audio) return;
    std::vector<FSharedHolder<AudioFile>> files;
    for (int n = 0; n < audio->getStreamCount(); ++n) {
        AudioFile* file = audio->getStreamAt(n)->asAudioFile();
        if (file == nullptr || !wasCreatedHere(file->getPath())) continue;
        if (spared && resolved(file->getPath()) == resolved(spared)) continue;
        file->retain();
        files.emplace_back(file);
    }
    audio.reset();
    for (const auto& file : files) {
        if (file->getRefCount() != 1 || !mayDelete(file->getPath(), projectFolder)) continue;
        if (file->remove()) forget(file->getPath());
    }
}
