#include "audio/MFadeFiles.h"

#include "audio/PAudioClip.h"
#include "audiofile/AudioCluster.h"
#include "audiofile/AudioFile.h"
#include "audiofile/AudioFileHandlerRegistry.h"
#include "collect/FArchive.h"
#include "collect/FFileType.h"
#include "collect/FLock.h"
#include "collect/FSharedHolder.h"
#include "collect/FStream.h"
#include "engine/MRoot.h"
#include "media/PPool.h"
#include "storage/FFileStream.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "storage/FNPathMapper.h"
#include "storage/FSpecialFolders.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>

namespace {

// The paths of the files made here, resolved.
struct CreatedFiles {
    FLock lock;
    std::set<std::string> paths;
};

CreatedFiles& createdFiles() {
    static CreatedFiles files;
    return files;
}

std::string resolved(const std::string& path) {
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    return error ? path : canonical.string();
}

bool isInsideFolder(const std::string& file, const std::string& folder) {
    if (folder.empty()) return false;
    const std::string base = resolved(folder);
    return file.size() > base.size() + 1 && file.compare(0, base.size(), base) == 0 && file[base.size()] == '/';
}

std::string privateFolder() {
    CmText folder;
    return FSpecialFolders::getFolder(FSpecialFolders::temporaryFolder, folder) ? std::string(folder.getChars())
                                                                                : std::string();
}

int nextNameNumber() {
    static std::minstd_rand numbers { std::random_device {}() };
    static FLock lock;
    FLockHolder held(lock);
    return static_cast<int>(numbers() % MFadeFiles::nameNumberRange);
}

const FFileType* fadeFileType(PAudioClip* clip) {
    AudioCluster* cluster = clip ? clip->getAudioCluster() : nullptr;
    AudioFile* source = cluster ? cluster->getSourceFile() : nullptr;
    // A cluster of several segments counts as write-protected.
    const bool writable = cluster && cluster->getSegmentCount() <= 1 && !cluster->isWriteProtected();
    if (writable && source && source->getFileType()) return source->getFileType();
    return audioFileHandlerTypeAt(0);
}

}  // namespace

FNPath* MFadeFiles::fadesFolderFor(const PAudioClip* clip) {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (files == nullptr) return nullptr;
    MRoot* root = clip ? clip->getRoot() : nullptr;
    FNPath* project = root ? root->getProjectFolder() : nullptr;
    FNPath* folder = nullptr;
    if (project != nullptr) {
        folder = new FNPath(fadesFolderName, project, FNPath::folderKind);
    } else {
        const std::string temporary = privateFolder();
        if (temporary.empty()) return nullptr;
        folder = new FNPath((temporary + "/").c_str(), FNPath::folderKind);
    }
    if (files->folderExists(folder) || files->createFolder(folder)) return folder;
    folder->release();
    return nullptr;
}

AudioFile* MFadeFiles::createFadeFile(const char* prefix, PAudioClip* clip, AudioStream* formatSource,
                                      bool floatSamples) {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    const FSharedHolder<FNPath> folder(fadesFolderFor(clip));
    const FFileType* type = fadeFileType(clip);
    if (!folder || files == nullptr || type == nullptr) return nullptr;
    char name[32];
    std::snprintf(name, sizeof name, "%s%05d", prefix, nextNameNumber());
    const FSharedHolder<FNPath> path(new FNPath(name, folder.get(), FNPath::fileKind));
    path->setFileType(type);
    path->applyTypeExtension(false);
    FFileStream* claimed = files->createUniqueFile(path.get(), FFileStream::writeAccess);
    if (claimed == nullptr) return nullptr;
    files->closeFile(claimed);
    {
        CreatedFiles& created = createdFiles();
        FLockHolder held(created.lock);
        created.paths.insert(resolved(path->fullPath().getChars()));
    }
    FSharedHolder<AudioFile> file(new AudioFile(path.get()));
    AudioStream* format = clip && clip->getAudioCluster() ? clip->getAudioCluster() : formatSource;
    if (format) file->copyFormat(format);
    if (floatSamples) {
        file->setSampleType(AudioStream::floatSamples);
        file->setBitsPerSample(32);
    }
    if (!file->create()) {
        files->deleteFile(path.get());
        forget(path.get());
        return nullptr;
    }
    return file.take();
}

bool MFadeFiles::mayDelete(const FNPath* path, const MRoot* root) {
    if (path == nullptr) return false;
    const std::string file = resolved(path->fullPath().getChars());
    {
        CreatedFiles& created = createdFiles();
        FLockHolder held(created.lock);
        if (created.paths.count(file) == 0) return false;
    }
    if (isInsideFolder(file, privateFolder())) return true;
    FNPath* project = root ? root->getProjectFolder() : nullptr;
    if (project == nullptr) {
        // Without its project at hand: a file made here whose folder is one the program keeps.
        const std::string folder = std::filesystem::path(file).parent_path().filename().string();
        return root == nullptr && (folder == fadesFolderName || folder == editsFolderName);
    }
    const std::string base = project->fullPath().getChars();
    const std::string separator = !base.empty() && base.back() == '/' ? "" : "/";
    return isInsideFolder(file, base + separator + fadesFolderName) ||
           isInsideFolder(file, base + separator + editsFolderName);
}

void MFadeFiles::forget(const FNPath* path) {
    if (path == nullptr) return;
    CreatedFiles& created = createdFiles();
    FLockHolder held(created.lock);
    created.paths.erase(resolved(path->fullPath().getChars()));
}

bool MFadeFiles::writeStoredFile(FArchive* archive, AudioFile* file, std::uint32_t& flags) {
    const std::int64_t frames = file ? file->getLength() : 0;
    if (!archive->getStream()->writeInt64(frames)) return false;
    if (frames <= 0) return true;
    FNPath* path = file->getPath();
    if (path == nullptr || !archive->writeObject(path, false)) return false;
    // A saved project names the file: it stays on disk from now on.
    flags |= notOwnFile;
    return true;
}

bool MFadeFiles::readStoredFile(FArchive* archive, AudioFile*& file, std::uint32_t& flags) {
    file = nullptr;
    std::int64_t frames = 0;
    if (!archive->getStream()->readInt64(frames)) return false;
    if (frames <= 0) return true;
    CmObject* object = archive->readObject("FNPath", false);
    const FSharedHolder<FNPath> path(dynamic_cast<FNPath*>(object));
    if (!path) {
        if (object) object->release();
        return false;
    }
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    FSharedHolder<AudioFile> stored(new AudioFile(path.get()));
    if (files == nullptr || !files->exists(path.get())) {
        stored->setLength(frames);
        flags |= fileMissing;
        file = stored.take();
        return true;
    }
    if (stored->isValid() && stored->getLength() == frames) {
        flags = (flags | notOwnFile) & ~mustRender;
        file = stored.take();
    }
    return true;
}

bool MFadeFiles::relocate(AudioFile*& file, std::uint32_t& flags, const PPool* pool) {
    FNPath* path = file ? file->getPath() : nullptr;
    if (path == nullptr || pool == nullptr) return false;
    const std::int64_t frames = file->getLength();
    if (frames <= 0) return false;
    for (const std::unique_ptr<FNPathMapper>& mapper : pool->getPathMappers()) {
        const FSharedHolder<FNPath> mapped(mapper->find(path, false));
        // The file where it was is no relocation, and an own file must not be let go under itself.
        if (!mapped || mapped->isEqual(path)) continue;
        FSharedHolder<AudioFile> candidate(new AudioFile(mapped.get()));
        if (!candidate->isValid() || candidate->getLength() != frames) continue;
        letGo(file, flags);
        file = candidate.take();
        flags = (flags | notOwnFile) & ~(fileMissing | mustRender);
        return true;
    }
    return false;
}

bool MFadeFiles::skipOldStoredFile(FArchive* archive) {
    CmObject* old = archive->readObject("AudioFile", false);
    if (old) old->release();
    return archive->getError() == 0;
}

void MFadeFiles::letGo(AudioFile* file, std::uint32_t flags) {
    if (file == nullptr) return;
    if ((flags & notOwnFile) == 0 && mayDelete(file->getPath(), nullptr)) file->markDeleteOnDestroy();
    file->release();
}
