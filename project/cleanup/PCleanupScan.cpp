#include "project/cleanup/PCleanupScan.h"

#include "audio/MAudioEvent.h"
#include "audio/MCrossFade.h"
#include "audio/MFadeIn.h"
#include "audio/MFadeOut.h"
#include "audiofile/AudioFile.h"
#include "audiofile/PeakFileHeader.h"
#include "audiofile/PeakFilePaths.h"
#include "audioprocess/PReadingDocuments.h"
#include "collect/CmText.h"
#include "collect/FArchive.h"
#include "collect/FFileType.h"
#include "engine/MAccessor.h"
#include "engine/MDataNode.h"
#include "engine/MRoot.h"
#include "media/PMediaDescriptor.h"
#include "media/PPool.h"
#include "project/PArrangement.h"
#include "storage/FFileStream.h"
#include "storage/FFolderWalker.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "storage/FRiffArchive.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

constexpr const char* cleanupArrangementEntry { "Arrangement1" };

std::string cleanupLowerExtension(const FNPath* path) {
    CmText extension;
    if (!path->getExtension(extension)) return {};
    std::string text = extension.getChars();
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool cleanupTypeHasExtension(const FFileType* type, const std::string& extension) {
    if (!type || extension.empty()) return false;
    const auto same = [&](const CmText& text) {
        std::string own = text.getChars();
        std::transform(own.begin(), own.end(), own.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return !own.empty() && own == extension;
    };
    return same(type->getExtensionText()) || same(type->getAlternateExtensionText());
}

bool cleanupContains(const PCleanupScan::Paths& list, const FNPath* path) {
    return std::any_of(list.begin(), list.end(), [&](const auto& held) { return held->isEqual(path); });
}

FNPath* cleanupCopy(const FNPath* path) {
    return new FNPath(*path);
}

// Every audio event below the event, at any depth of parts and folders.
void cleanupCollectAudioEvents(MEvent* event, std::vector<MEvent*>& found) {
    MDataNode* node = event ? event->getNode() : nullptr;
    if (!node) return;
    FSharedHolder<MAccessor> accessor(node->createAccessor(MAccessor::readMode));
    if (!accessor) return;
    for (accessor->first(); !accessor->isDone();) {
        MEvent* inner = accessor->next();
        if (!inner) continue;
        if (inner->isKindOf("MAudioEvent"))
            found.push_back(inner);
        else
            cleanupCollectAudioEvents(inner, found);
    }
}

}  // namespace

PCleanupScan::PCleanupScan(const FNPath* folder, std::vector<const FFileType*> types,
                           const std::atomic<bool>& cancelRequested)
    : projectTypes(std::move(types)), cancel(cancelRequested) {
    if (folder) searchFolder.reset(cleanupCopy(folder));
    prepareFileTypes();
}

PCleanupScan::~PCleanupScan() = default;

void PCleanupScan::prepareFileTypes() {
    (void)PPool::getAudioFileTypes();
    (void)PPool::getPoolFileType(PPool::poolFileKind);
    (void)getPeakFileType();
}

bool PCleanupScan::run(Listener& listener) {
    if (!walkForCandidates(listener) || !matchImages(listener)) return false;
    {
        PReadingDocumentsScope reading;
        listener.status(readingText);
        if (!readPools(listener) || !readProjects(listener)) return false;
    }
    return scanWorkFolders(listener);
}

// ---- The first walk ---------------------------------------------------------------------------

bool PCleanupScan::walkForCandidates(Listener& listener) {
    FFolderWalker walker(searchFolder ? cleanupCopy(searchFolder.get()) : nullptr);
    while (FNPath* entry = walker.next()) {
        if (entry->isFolder()) {
            if (isCancelled()) return false;
            listener.detail(entry->fullPath().getChars());
            continue;
        }
        switch (kindOf(entry)) {
        case Kind::project: projects.emplace_back(cleanupCopy(entry)); break;
        case Kind::pool: pools.emplace_back(cleanupCopy(entry)); break;
        case Kind::image: images.emplace_back(cleanupCopy(entry)); break;
        case Kind::audio: takeAudioFile(entry); break;
        case Kind::none: break;
        }
    }
    return true;
}

PCleanupScan::Kind PCleanupScan::kindOf(const FNPath* entry) const {
    const std::string extension = cleanupLowerExtension(entry);
    if (extension.empty()) return Kind::none;
    for (const FFileType* type : projectTypes)
        if (cleanupTypeHasExtension(type, extension)) return Kind::project;
    if (cleanupTypeHasExtension(&PPool::getPoolFileType(PPool::poolFileKind), extension)) return Kind::pool;
    if (cleanupTypeHasExtension(&getPeakFileType(), extension)) return Kind::image;
    for (const FFileType* type : PPool::getAudioFileTypes())
        if (cleanupTypeHasExtension(type, extension)) return Kind::audio;
    return extension == rexExtension ? Kind::audio : Kind::none;
}

// A file no format handler reads cannot be matched to a peak file: it is dropped.
void PCleanupScan::takeAudioFile(const FNPath* entry) {
    FSharedHolder<FNPath> path(cleanupCopy(entry));
    FSharedHolder<AudioFile> file(new AudioFile(path.get()));
    if (file->isValid()) audioFiles.push_back(std::move(file));
}

// ---- Peak files ---------------------------------------------------------------------------------

// An audio file matches at most one peak file: the first found keeps it.
bool PCleanupScan::matchImages(Listener& listener) {
    listener.status(matchingText);
    for (const FSharedHolder<FNPath>& image : images) {
        if (isCancelled()) return false;
        listener.detail(image->fullPath().getChars());
        PeakFileHeader header;
        bool matched = false;
        if (readPeakFileHeaderAt(image.get(), header)) {
            for (auto file = audioFiles.begin(); file != audioFiles.end(); ++file) {
                PeakFileHeader expected;
                fillPeakFileHeader(file->get(), expected, nullptr);
                (*file)->close();
                if (!expected.matches(header, false)) continue;
                audioFiles.erase(file);
                matched = true;
                break;
            }
        }
        if (!matched) addResult(image.get());
    }
    return true;
}

// ---- Pools and projects ------------------------------------------------------------------------

bool PCleanupScan::readPools(Listener& listener) {
    for (const FSharedHolder<FNPath>& file : pools) {
        listener.detail(file->fullPath().getChars());
        FSharedHolder<PPool> pool;
        try {
            pool.reset(PPool::readPoolFile(file.get()));
        } catch (...) {
            pool.reset();
        }
        if (isCancelled()) return false;
        if (!pool) {
            addResult(file.get());
            continue;
        }
        addPoolFolder(pool.get());
        if (!pool->connectMedia(file.get(), false)) continue;
        addPoolFolder(pool.get());
        // Available clips count even when others are missing: their files are in use.
        addPoolFiles(pool.get());
    }
    return true;
}

bool PCleanupScan::readProjects(Listener& listener) {
    for (const FSharedHolder<FNPath>& file : projects) {
        if (isCancelled()) return false;
        listener.detail(file->fullPath().getChars());
        if (!readOneProject(file.get())) addResult(file.get());
        if (isCancelled()) return false;
    }
    return true;
}

// False only for a file that failed while being read; one that is not a project is skipped.
bool PCleanupScan::readOneProject(const FNPath* path) {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    FSharedHolder<FNPath> file(cleanupCopy(path));
    FFileStream* stream =
        files ? files->openFile(file.get(), FFileStream::readAccess | FFileStream::shareRead) : nullptr;
    if (!stream) return true;
    stream->swap = 1;
    FSharedHolder<PArrangement> document;
    bool failed = false;
    try {
        PArrangement::DetachedReading detached;
        FRiffArchive container(stream);
        if (container.read(FRiffArchive::projectFormType) && container.indexOf(cleanupArrangementEntry) >= 0) {
            CmObject* read = container.loadObject(cleanupArrangementEntry);
            if (auto* arrangement = dynamic_cast<PArrangement*>(read))
                document.reset(arrangement);
            else
                FArchive::discardRead(read);
        }
    } catch (...) {
        failed = true;
    }
    files->closeFile(stream);
    if (failed) return false;
    MRoot* root = document ? document->getRoot() : nullptr;
    PPool* pool = root ? PPool::findForRoot(root) : nullptr;
    if (!pool) return true;
    addPoolFolder(pool);
    if (!pool->connectMedia(file.get(), false)) return true;
    addPoolFolder(pool);
    addPoolFiles(pool);
    std::vector<MEvent*> events;
    cleanupCollectAudioEvents(root, events);
    for (MEvent* event : events) addFadeFiles(event, pool);
    return true;
}

// The project folder is searched when it exists and lies in the searched area.
void PCleanupScan::addPoolFolder(PPool* pool) {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    FNPath* folder = pool->getProjectDirectory();
    if (!folder || !files || !files->folderExists(folder) || cleanupContains(workFolders, folder)) return;
    if (searchFolder && !folder->isInside(searchFolder.get()) && !folder->isEqual(searchFolder.get())) return;
    workFolders.emplace_back(cleanupCopy(folder));
}

void PCleanupScan::addPoolFiles(PPool* pool) {
    for (PMediaDescriptor* medium : pool->collectMedia()) {
        if (!medium->isKindOf("PAudioClip")) continue;
        for (int index = 0; index < medium->getFileCount(); ++index) {
            auto* file = dynamic_cast<FNPath*>(medium->getFile(index));
            if (file && medium->fileExists(index)) addReferenced(file, true);
        }
    }
}

// A moved or copied project names its fade files where they were: the pool's
// mappers find them where the project is now.
void PCleanupScan::addFadeFiles(MEvent* event, const PPool* pool) {
    auto* audio = static_cast<MAudioEvent*>(event);
    if (MFadeIn* fade = audio->getFadeIn()) fade->relocateFile(pool);
    if (MFadeOut* fade = audio->getFadeOut()) fade->relocateFile(pool);
    if (MCrossFade* fade = audio->getCrossFade()) fade->relocateFile(pool);
    AudioFile* fades[] { audio->getFadeInFile(), audio->getFadeOutFile(), audio->getCrossFadeFile() };
    for (AudioFile* fade : fades)
        if (auto* path = fade ? dynamic_cast<FNPath*>(fade->getPath()) : nullptr) addReferenced(path, false);
}

// ---- Work folders -------------------------------------------------------------------------------

bool PCleanupScan::scanWorkFolders(Listener& listener) {
    listener.status(scanningText);
    for (std::size_t index = 0; index < workFolders.size(); ++index) {
        listener.detail(workFolders[index]->fullPath().getChars());
        FFolderWalker walker(cleanupCopy(workFolders[index].get()));
        while (FNPath* entry = walker.next()) {
            if (isCancelled()) return false;
            if (entry->isFolder()) continue;
            const std::string extension = cleanupLowerExtension(entry);
            const auto& types = PPool::getAudioFileTypes();
            const bool audio = std::any_of(types.begin(), types.end(), [&](const FFileType* type) {
                return cleanupTypeHasExtension(type, extension);
            });
            if (audio && !cleanupContains(referenced, entry)) addResult(entry);
        }
    }
    return true;
}

void PCleanupScan::addReferenced(const FNPath* path, bool checkDuplicate) {
    if (checkDuplicate && cleanupContains(referenced, path)) return;
    referenced.emplace_back(cleanupCopy(path));
}

void PCleanupScan::addResult(const FNPath* path) {
    if (!cleanupContains(results, path)) results.emplace_back(cleanupCopy(path));
}
