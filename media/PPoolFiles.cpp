// The pool's stored form, its library file and the cache file beside it.

#include "media/PPool.h"

#include "collect/FFileType.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "collect/UTranslationRecord.h"
#include "engine/MRoot.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeIterator.h"
#include "media/PMediaDescriptor.h"
#include "media/PPoolInteraction.h"
#include "storage/FBufferedStream.h"
#include "storage/FFileStream.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "storage/FRiffArchive.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

constexpr int bitsPerWord { 32 };
constexpr std::int32_t lengthFieldBytes { 4 };
constexpr const char* descriptorClassName { "PMediaDescriptor" };

UTranslationRecord saveAsTitle { "Save As" };
UTranslationRecord exportTitle { "Export Pool" };
UTranslationRecord importTitle { "Import into Pool" };
UTranslationRecord missingFilesQuestion { "There are missing files!" };
UTranslationRecord findButton { "Find" };
UTranslationRecord keepQuestion { "There are media files missing!\nDo you want to keep the file description?" };
UTranslationRecord keepButton { "Keep" };
UTranslationRecord skipButton { "Skip" };

// The cache file's path: the path with the cache type's extension in place of its own.
FNPath* cachePathBeside(const FNPath* path, const FFileType& cacheType) {
    auto* cache = new FNPath(*path);
    CmText base;
    if (!cache->getBaseName(base)) base = cache->getNameText();
    base.append(".");
    base.append(cacheType.getExtensionText().getChars());
    cache->setName(base.getChars());
    return cache;
}

bool writeBitWords(FStream* stream, const std::vector<std::uint32_t>& words) {
    for (std::uint32_t word : words) {
        const std::array<unsigned char, 4> bytes { static_cast<unsigned char>(word),
                                                   static_cast<unsigned char>(word >> 8),
                                                   static_cast<unsigned char>(word >> 16),
                                                   static_cast<unsigned char>(word >> 24) };
        if (!stream->writeBytes(bytes.data(), 4)) return false;
    }
    return true;
}

bool readBitWords(FStream* stream, std::vector<std::uint32_t>& words) {
    for (std::uint32_t& word : words) {
        std::array<unsigned char, 4> bytes {};
        if (!stream->readBytes(bytes.data(), 4)) return false;
        word = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
    }
    return true;
}

}  // namespace

// ---- File types -----------------------------------------------------------------------------

const FFileType& PPool::getPoolFileType(int kind) {
    static const FFileType poolType { "Pool File", ".TPL", "tpl", "tpl", "application/x-vnd.Velmorant-Tarvex-Pool" };
    static const FFileType cacheType { "Pool Cache File", "PCSH", "pch", "pch",
                                       "application/x-vnd.Velmorant-Tarvex-Pool-Cachefile" };
    static const bool registered = FFileType::registerType(&poolType) && FFileType::registerType(&cacheType);
    (void)registered;
    return kind == poolCacheFileKind ? cacheType : poolType;
}

const FFileType& PPool::getProjectCacheFileType() {
    static const FFileType projectCache { "Tarvex Cache File", "TCSH", "csh", "csh",
                                          "application/x-vnd.Velmorant-Tarvex-Cachefile" };
    return projectCache;
}

// ---- Stored form ----------------------------------------------------------------------------

bool PPool::writeTo(FArchive* archive) const {
    const bool changedBefore = isModified();
    const bool written = archive->writeSharedObject(tree) && archive->writeSharedObject(ownPath) &&
                         archive->writeSharedObject(poolFilePath) && archive->writeSharedObject(recordFolder) &&
                         archive->getStream()->writeInt32(poolId) && archive->getError() == 0;
    // A backup or an exported copy leaves the project's own file as it was: its changes stay unsaved.
    if (MRoot::isWritingBackup() || writingCopy) {
        if (changedBefore && tree) tree->markChanged();
    } else if (written) {
        unstoredRenames.clear();
    }
    return written;
}

bool PPool::readFrom(FArchive* archive) {
    return readPoolArchive(archive);
}

template <class T>
static T* readExpected(FArchive* archive, const char* className) {
    CmObject* read = archive->readSharedObject(className);
    if (read == nullptr) return nullptr;
    if (auto* expected = dynamic_cast<T*>(read)) return expected;
    FArchive::discardRead(read);
    return nullptr;
}

bool PPool::readPoolArchive(FArchive* archive) {
    const int version = archive->getVersion();
    releaseTree();
    {
        // Entries are folders (no object) or media: nothing else is made.
        const GTree::EntryObjectClassScope mediaOnly(descriptorClassName);
        tree = readExpected<GTree>(archive, "GTree");
    }
    if (ownPath) ownPath->release();
    ownPath = readExpected<FNPath>(archive, "FNPath");
    if (poolFilePath) poolFilePath->release();
    poolFilePath = readExpected<FNPath>(archive, "FNPath");
    GTreeEntry* storedRecordFolder = version >= 1 ? readExpected<GTreeEntry>(archive, "GTreeEntry") : nullptr;
    poolId = 0;
    if (version >= 2 && !archive->getStream()->readInt32(poolId)) poolId = 0;
    if (tree == nullptr || archive->getError() != 0 || !checkReadTree()) {
        if (storedRecordFolder) storedRecordFolder->release();
        return false;
    }
    takeFixedFolders();
    if (storedRecordFolder) {
        takeStoredRecordFolder(storedRecordFolder);
        FArchive::discardRead(storedRecordFolder);
    }
    return true;
}

// The tree's entries are stored as shared objects: the record folder reads back as the
// very entry. Files written before that hold a copy of it, found again by its title.
void PPool::takeStoredRecordFolder(GTreeEntry* stored) {
    if (stored == tree->getRoot() || tree->getRoot()->containsEntry(stored, true)) return setRecordFolder(stored);
    const CmText* title = stored->getOwnTitle();
    for (GTreeIterator walk(tree, GTreeIterator::wholeTree); title && !walk.isDone();) {
        GTreeEntry* entry = walk.next();
        if (entry->getObject() == nullptr && entry->getOwnTitle() && *entry->getOwnTitle() == *title)
            return setRecordFolder(entry);
    }
}

// Every object of a pool's tree is a medium: anything else makes the file unusable.
bool PPool::checkReadTree() const {
    if (tree->getRoot() == nullptr) return false;
    for (GTreeIterator walk(tree, GTreeIterator::objectEntries); !walk.isDone();)
        if (dynamic_cast<PMediaDescriptor*>(walk.next()->getObject()) == nullptr) return false;
    return true;
}

// A folder of the root that cannot be moved, titled as the fixed folder is (in English or
// translated), or null.
static GTreeEntry* fixedFolderTitled(GTreeEntry* top, const char* englishTitle, UTranslationRecord* title) {
    const CmText english(englishTitle);
    const CmText translated(getTranslatedString(title));
    for (GTreeEntry* child = top->getFirstChild(); child; child = child->getNextSibling()) {
        const CmText* own = child->getOwnTitle();
        if (!child->getObject() && !child->hasFlag(GTreeEntry::movableFlag) && own &&
            (*own == english || *own == translated))
            return child;
    }
    return nullptr;
}

void PPool::takeFixedFolders() {
    GTreeEntry* top = tree->getRoot();
    top->setOwnTitle(getTranslatedString(&mediaTitle));
    audioFolder = top->getChildAt(0);
    videoFolder = top->getChildAt(1);
    trashFolder = top->getChildAt(2);
    // Sorted by title in the window, the fixed folders may have been stored in another order.
    GTreeEntry* named[] = { fixedFolderTitled(top, "Audio", &audioTitle), fixedFolderTitled(top, "Video", &videoTitle),
                            fixedFolderTitled(top, "Trash", &trashTitle) };
    if (named[0] && named[1] && named[2] && named[0] != named[1] && named[1] != named[2] && named[0] != named[2]) {
        audioFolder = named[0];
        videoFolder = named[1];
        trashFolder = named[2];
    }
    recordFolder = nullptr;
    if (audioFolder) audioFolder->setOwnTitle(getTranslatedString(&audioTitle));
    if (videoFolder) videoFolder->setOwnTitle(getTranslatedString(&videoTitle));
    if (trashFolder) {
        trashFolder->setOwnTitle(getTranslatedString(&trashTitle));
    } else {
        trashFolder = tree->addFolder(top, getTranslatedString(&trashTitle));
        if (trashFolder) trashFolder->setFlag(GTreeEntry::movableFlag, false);
    }
    for (PMediaDescriptor* descriptor : collectMedia()) {
        descriptor->setPool(this);
        if (root) descriptor->setRoot(root);
    }
}

// ---- Pool file ------------------------------------------------------------------------------

bool PPool::writePoolFile(FNPath* path) {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (files == nullptr || path == nullptr) return false;
    FFileStream* stream = files->createReplacement(path);
    if (stream == nullptr) return false;
    stream->swap = 1;
    FRiffArchive container(stream);
    if (!container.addObject(entryName, this) || !container.write(FRiffArchive::projectFormType)) {
        files->discardReplacement(stream);
        return false;
    }
    return files->commitReplacement(stream, path);
}

PPool* PPool::readPoolFile(FNPath* path, UProgressTarget* progress) {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (files == nullptr || path == nullptr) return nullptr;
    FFileStream* stream = files->openFile(path, FFileStream::readAccess | FFileStream::shareRead);
    if (stream == nullptr) return nullptr;
    stream->swap = 1;
    PPool* pool = nullptr;
    {
        FSharedHolder<FBufferedStream> buffered(new FBufferedStream(stream, FBufferedStream::readBlockSize, false));
        FStream* source = buffered->isValid() ? static_cast<FStream*>(buffered.get()) : stream;
        FRiffArchive container(source);
        const bool read = container.read(FRiffArchive::projectFormType);
        // Told only from here: reading the chunk list seeks to the file's end and back.
        if (progress && source == buffered.get()) buffered->setProgress(progress);
        if (read && container.indexOf(entryName) >= 0 &&
            std::string_view(container.getClassNameAt(container.indexOf(entryName))) == "PPool") {
            CmObject* loaded = container.loadObject(entryName);
            pool = dynamic_cast<PPool*>(loaded);
            if (loaded && pool == nullptr) FArchive::discardRead(loaded);
        }
    }
    files->closeFile(stream);
    return pool;
}

// ---- Cache file -----------------------------------------------------------------------------

bool PPool::writePoolCache(const FNPath* path, const FFileType& cacheType) const {
    const std::vector<PMediaDescriptor*> media = collectMedia();
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (media.empty() || path == nullptr || files == nullptr) return true;
    const FSharedHolder<FNPath> cache(cachePathBeside(path, cacheType));
    FFileStream* stream = files->createReplacement(cache.get());
    if (stream == nullptr) return true;
    stream->swap = 1;
    if (writeCacheRecords(stream, media)) {
        files->commitReplacement(stream, cache.get());
        return true;
    }
    files->discardReplacement(stream);
    // Without a record an old cache would only mislead: it goes too.
    if (files->exists(cache.get())) files->deleteFile(cache.get());
    return true;
}

// True when at least one record was written.
bool PPool::writeCacheRecords(FStream* stream, const std::vector<PMediaDescriptor*>& media) const {
    const auto count = static_cast<std::int32_t>(media.size());
    std::vector<std::uint32_t> words(static_cast<std::size_t>((count + bitsPerWord - 1) / bitsPerWord), 0);
    FStreamArchive archive(stream, true);
    if (!stream->writeInt32(count) || !writeBitWords(stream, words)) return false;
    bool any = false;
    for (std::int32_t index = 0; index < count; ++index) {
        const std::int64_t start = stream->tell();
        if (!stream->writeInt32(0)) return false;
        if (!media[static_cast<std::size_t>(index)]->writeCacheData(&archive)) {
            stream->seek(start, FStream::fromStart);
            continue;
        }
        const std::int64_t end = stream->tell();
        stream->seek(start, FStream::fromStart);
        stream->writeInt32(static_cast<std::int32_t>(end - start));
        stream->seek(end, FStream::fromStart);
        words[static_cast<std::size_t>(index / bitsPerWord)] |= 1u << (index % bitsPerWord);
        any = true;
    }
    if (!any) return false;
    // The placeholder of a last medium without a record lies beyond the records.
    const std::int64_t end = stream->tell();
    if (auto* file = dynamic_cast<FFileStream*>(stream)) file->setLength(end);
    stream->rewind();
    const bool rewritten = stream->writeInt32(count) && writeBitWords(stream, words);
    stream->seek(end, FStream::fromStart);
    return rewritten && archive.getError() == 0;
}

bool PPool::readPoolCache(const FNPath* path, const FFileType& cacheType) {
    const std::vector<PMediaDescriptor*> media = collectMedia();
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (media.empty() || path == nullptr || files == nullptr) return true;
    const FSharedHolder<FNPath> cache(cachePathBeside(path, cacheType));
    FFileStream* stream = files->openFile(cache.get(), FFileStream::readAccess | FFileStream::shareRead);
    if (stream == nullptr) return true;
    stream->swap = 1;
    bool readWell = true;
    {
        FStreamArchive archive(stream, false);
        std::int32_t count = 0;
        // A cache of another set of media gives its records to the wrong ones: it is left unread.
        if (stream->readInt32(count) && count == static_cast<std::int32_t>(media.size())) {
            std::vector<std::uint32_t> words(static_cast<std::size_t>((count + bitsPerWord - 1) / bitsPerWord), 0);
            readWell = readBitWords(stream, words);
            for (std::int32_t index = 0; readWell && index < count; ++index) {
                if ((words[static_cast<std::size_t>(index / bitsPerWord)] & (1u << (index % bitsPerWord))) == 0)
                    continue;
                const std::int64_t start = stream->tell();
                std::int32_t length = 0;
                readWell = stream->readInt32(length) && length >= lengthFieldBytes &&
                           length - lengthFieldBytes <= stream->remaining();
                if (!readWell) break;
                media[static_cast<std::size_t>(index)]->readCacheData(&archive);
                stream->seek(start + length, FStream::fromStart);
            }
        }
        readWell = readWell && archive.getError() == 0;
    }
    files->closeFile(stream);
    return readWell;
}

bool PPool::deletePoolCache(const FNPath* path, const FFileType& cacheType) const {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (path == nullptr || files == nullptr) return false;
    const FSharedHolder<FNPath> cache(cachePathBeside(path, cacheType));
    return files->deleteFile(cache.get());
}

// ---- Save, export, import -------------------------------------------------------------------

bool PPool::savePool() {
    PPoolInteraction* user = PPoolInteraction::current();
    if (poolFilePath == nullptr) {
        FNPath* chosen =
            user ? user->chooseFileToSave(getTranslatedString(&saveAsTitle), getProjectDirectory()) : nullptr;
        if (chosen == nullptr) return false;
        setPoolFilePath(chosen);
        chosen->release();
    }
    if (!writePoolFile(poolFilePath)) return false;
    writePoolCache(poolFilePath, getPoolFileType(poolCacheFileKind));
    clearModified();
    return true;
}

bool PPool::exportPool() {
    PPoolInteraction* user = PPoolInteraction::current();
    if (user == nullptr) return false;
    if (anyMediumMissing()) {
        const int answer = user->ask(
            getTranslatedString(&missingFilesQuestion), getTranslatedString(&PPoolInteraction::continueButton),
            getTranslatedString(&findButton), getTranslatedString(&PPoolInteraction::cancelButton));
        if (answer == 2) return checkFiles(false, true);
        if (answer != 1) return false;
    }
    FSharedHolder<FNPath> chosen(user->chooseFileToSave(getTranslatedString(&exportTitle), getProjectDirectory()));
    if (!chosen) return false;
    // The stored pool names the file it is stored in; this pool keeps its own.
    FNPath* previous = poolFilePath;
    poolFilePath = chosen.get();
    writingCopy = true;
    const bool written = writePoolFile(chosen.get());
    writingCopy = false;
    poolFilePath = previous;
    if (!written) return false;
    writePoolCache(chosen.get(), getPoolFileType(poolCacheFileKind));
    return true;
}

bool PPool::importPool() {
    PPoolInteraction* user = PPoolInteraction::current();
    if (user == nullptr) return false;
    FNPath start;
    const bool hasStart = start.loadDefaultPath(mediaPathKey);
    FSharedHolder<FNPath> chosen(
        user->chooseFileToOpen(getTranslatedString(&importTitle), hasStart ? &start : nullptr));
    if (!chosen) return false;
    FNPath folder(*chosen);
    folder.ascend();
    folder.storeAsDefaultPath(mediaPathKey);
    CmText extension;
    if (!chosen->getExtension(extension) || !(extension == getPoolFileType(poolFileKind).getExtensionText().getChars()))
        return true;
    FSharedHolder<PPool> loaded(readPoolFile(chosen.get()));
    if (!loaded) return true;
    loaded->readPoolCache(chosen.get(), getPoolFileType(poolCacheFileKind));
    bool keptMissing = false;
    takeImported(loaded.get(), keptMissing);
    loaded.reset();
    if (keptMissing) checkFiles(false, true);
    return true;
}

// Media whose files are there come over unless this pool has their file
// already (then only an edit history earns a new version); media whose files
// are missing come over when the user keeps them.
bool PPool::takeImported(PPool* loaded, bool& keptMissing) {
    std::vector<PMediaDescriptor*> taken;
    std::vector<PMediaDescriptor*> missing;
    std::vector<PMediaDescriptor*> versioned;
    for (PMediaDescriptor* descriptor : loaded->collectMedia()) {
        if (!descriptor->updateMediaStatus()) {
            missing.push_back(descriptor);
        } else if (!isFileUsed(descriptor->getFile(0))) {
            taken.push_back(descriptor);
        } else if (descriptor->hasEditHistory()) {
            versioned.push_back(descriptor);
            taken.push_back(descriptor);
        }
    }
    PPoolInteraction* user = PPoolInteraction::current();
    if (!missing.empty() && user &&
        user->ask(getTranslatedString(&keepQuestion), getTranslatedString(&keepButton),
                  getTranslatedString(&skipButton)) == 1) {
        taken.insert(taken.end(), missing.begin(), missing.end());
        keptMissing = true;
    }
    for (GTreeIterator walk(loaded->getTree(), GTreeIterator::objectEntries); !walk.isDone();) {
        GTreeEntry* entry = walk.next();
        auto* descriptor = dynamic_cast<PMediaDescriptor*>(entry->getObject());
        if (std::find(taken.begin(), taken.end(), descriptor) == taken.end()) continue;
        GTreeEntry* folder = importFolderFor(loaded, entry, descriptor);
        const bool newVersion = std::find(versioned.begin(), versioned.end(), descriptor) != versioned.end();
        descriptor->retain();
        descriptor->setRoot(root);
        descriptor->setPool(this);
        if (newVersion) assignVersion(descriptor);
        if (!addMediaDescriptor(descriptor, folder)) descriptor->release();
    }
    return !taken.empty();
}

// At most two levels deep: the default folder. Deeper: the same folder path,
// its top folder standing for this pool's audio or video folder.
GTreeEntry* PPool::importFolderFor(PPool* loaded, GTreeEntry* entry, PMediaDescriptor* descriptor) {
    std::vector<GTreeEntry*> path;
    for (GTreeEntry* step = entry->getParent(); step && step != loaded->getTree()->getRoot(); step = step->getParent())
        path.insert(path.begin(), step);
    if (path.size() < 2) return nullptr;
    GTreeEntry* folder = nullptr;
    if (descriptor->isKindOf("PAudioClip")) folder = audioFolder;
    if (descriptor->isKindOf("PVideoClip")) folder = videoFolder;
    for (std::size_t level = folder ? 1 : 0; level < path.size(); ++level) {
        const CmText* title = path[level]->getOwnTitle();
        const char* text = title ? title->getChars() : "";
        GTreeEntry* parent = folder ? folder : tree->getRoot();
        GTreeEntry* found = nullptr;
        for (GTreeEntry* child = parent->getFirstChild(); child && !found; child = child->getNextSibling())
            if (child->getObject() == nullptr && child->getOwnTitle() && *child->getOwnTitle() == text) found = child;
        folder = found ? found : tree->addFolder(parent, text);
        if (folder == nullptr) return nullptr;
    }
    return folder;
}
