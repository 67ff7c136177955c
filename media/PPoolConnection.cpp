// Connecting a pool to its media when its project or library is opened:
// path mappers from the old location to the new one, the project folder, and
// the media relinked through the mappers.

#include "media/PPool.h"

#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "media/PMediaDescriptor.h"
#include "media/PPoolInteraction.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "storage/FNPathMapper.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr const char* editsFolderName { "Edits" };

UTranslationRecord readOnlyProjectText { "The project directory is read only!\n\nPlease make a new selection!" };
UTranslationRecord movedReadOnlyText {
    "The project has been moved to a location that is read only!\nPlease select a new project working directory!"
};
UTranslationRecord confirmFolderText { "The project file has been moved!\nPlease confirm the project working "
                                       "directory!\n\nDocument path is: %s\n\nNew (1):\t%s\nOld (2):\t%s" };
UTranslationRecord newFolderButton { "New (1)" };

// Media read with a project joined its pool before the project folder was known:
// taken again under the settled folder, each makes what it keeps there (an audio
// clip opens its peak file, or starts a new one over its samples).
void retakeMedia(PPool* pool) {
    for (PMediaDescriptor* descriptor : pool->collectMedia())
        if (descriptor->getPool() == pool) descriptor->setPool(pool);
}
UTranslationRecord oldButton { "Old (2)" };
UTranslationRecord setFolderTitle { "Set Project Folder" };
UTranslationRecord fewMinutesText { "There is only about %d minute(s) of recording time left on the disk you "
                                    "selected!\nDo you want to go on?" };
UTranslationRecord selectOtherButton { "Select Other" };
UTranslationRecord noSpaceText { "The disk you have selected does not have enough free space!" };
UTranslationRecord protectedText {
    "The selected folder was write protected!\nDo you want to disable write protection and go on?"
};
UTranslationRecord goOnButton { "Go on" };
UTranslationRecord connectingText { "Connecting Media..." };
UTranslationRecord readOnlyText { "The directory you specified is read only!\n\nPlease make a new selection!" };

const char* tr(UTranslationRecord& record) {
    return getTranslatedString(&record);
}

FNPath* folderOf(const FNPath* path) {
    auto* folder = new FNPath(*path);
    folder->ascend();
    folder->setKind(FNPath::folderKind);
    return folder;
}

enum class FolderAnswer { accept, selectOther, cancel };

FolderAnswer judgeFreeSpace(FNFileSystem* files, PPoolInteraction* user, FNPath* folder) {
    std::int64_t bytes = 0;
    if (!files->getFreeSpace(folder, bytes) || bytes < 0) return FolderAnswer::accept;
    const std::uint64_t minutes = static_cast<std::uint64_t>(bytes) / PPool::bytesPerRecordingMinute;
    if (minutes >= PPool::enoughRecordingMinutes) return FolderAnswer::accept;
    if (minutes == 0) {
        const int answer = user->ask(tr(noSpaceText), tr(selectOtherButton), tr(PPoolInteraction::cancelButton));
        return answer == 1 ? FolderAnswer::selectOther : FolderAnswer::cancel;
    }
    char text[512];
    std::snprintf(text, sizeof text, tr(fewMinutesText), static_cast<int>(minutes));
    const int answer = user->ask(text, tr(PPoolInteraction::continueButton), tr(selectOtherButton),
                                 tr(PPoolInteraction::cancelButton));
    if (answer == 1) return FolderAnswer::accept;
    return answer == 2 ? FolderAnswer::selectOther : FolderAnswer::cancel;
}

// A protected folder is made writable only when the user says so.
FolderAnswer judgeProtectedFolder(FNFileSystem* files, PPoolInteraction* user, FNPath* folder) {
    if (files->folderExists(folder)) {
        const int answer =
            user->ask(tr(protectedText), tr(goOnButton), tr(selectOtherButton), tr(PPoolInteraction::cancelButton));
        if (answer == 3 || answer == 0) return FolderAnswer::cancel;
        if (answer == 2) return FolderAnswer::selectOther;
        if (files->setWritable(folder, true) && files->isWritableLocation(folder)) return FolderAnswer::accept;
    }
    user->ask(tr(readOnlyText), tr(PPoolInteraction::okButton));
    return FolderAnswer::selectOther;
}

}  // namespace

struct PPool::Connection {
    FNPath* document { nullptr };
    bool interactive { false };
    bool moved { false };
    bool copied { false };
    FNPathMapper* pairMapper { nullptr };  // one of the pool's mappers, or null
    FSharedHolder<FNPath> previousFolder;  // the project folder before connecting
};

FNPath* PPool::selectProjectFolder(FNPath* initialFolder) {
    PPoolInteraction* user = PPoolInteraction::current();
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (user == nullptr || files == nullptr) return nullptr;
    for (;;) {
        FSharedHolder<FNPath> chosen(user->chooseOrCreateFolder(tr(setFolderTitle), initialFolder));
        if (!chosen) return nullptr;
        chosen->setKind(FNPath::folderKind);
        const FolderAnswer answer = files->isWritableLocation(chosen.get())
                                        ? judgeFreeSpace(files, user, chosen.get())
                                        : judgeProtectedFolder(files, user, chosen.get());
        if (answer == FolderAnswer::accept) return chosen.take();
        if (answer == FolderAnswer::cancel) return nullptr;
    }
}

void PPool::setPoolFilePath(FNPath* path) {
    if (path == poolFilePath) return;
    if (path) path->retain();
    if (poolFilePath) poolFilePath->release();
    poolFilePath = path;
}

bool PPool::attachDescriptors() {
    for (PMediaDescriptor* descriptor : collectMedia()) {
        descriptor->updateMediaStatus();
        if (descriptor->getPool() == nullptr) descriptor->setPool(this);
    }
    retakeMedia(this);
    return true;
}

bool PPool::connectMedia(FNPath* document, bool interactive) {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (document == nullptr || files == nullptr) return false;
    Connection connection;
    connection.document = document;
    connection.interactive = interactive;
    if (FNPath* folder = getProjectDirectory()) connection.previousFolder.reset(new FNPath(*folder));
    if (poolFilePath && !poolFilePath->isEqual(document)) {
        const FSharedHolder<FNPath> oldFolder(folderOf(poolFilePath));
        const FSharedHolder<FNPath> newFolder(folderOf(document));
        if (!oldFolder->isEqual(newFolder.get())) {
            connection.moved = !files->exists(poolFilePath);
            connection.copied = !connection.moved;
            mappers.push_back(std::make_unique<FNPathMapper>(poolFilePath, document));
            connection.pairMapper = mappers.back().get();
        }
    }
    setPoolFilePath(document);
    mappers.push_back(std::make_unique<FNPathMapper>(document));
    if (!settleProjectFolder(connection)) return false;
    relinkConnected(connection);
    retakeMedia(this);
    return true;
}

bool PPool::settleProjectFolder(Connection& connection) {
    FNPath* folder = getProjectDirectory();
    if (folder == nullptr || !FNFileSystem::getCurrentNative()->folderExists(folder))
        return settleMissingFolder(connection);
    if (connection.moved || connection.copied) return settleMovedFolder(connection);
    return true;
}

bool PPool::settleMissingFolder(Connection& connection) {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    PPoolInteraction* user = PPoolInteraction::current();
    FNPath* folder = getProjectDirectory();
    FSharedHolder<FNPath> taken;
    if (folder && connection.pairMapper) {
        FSharedHolder<FNPath> mapped(connection.pairMapper->mapPath(folder));
        if (mapped && files->folderExists(mapped.get())) {
            if (files->isWritableLocation(mapped.get()))
                taken = std::move(mapped);
            else if (connection.interactive && user &&
                     user->ask(tr(readOnlyProjectText), tr(PPoolInteraction::okButton),
                               tr(PPoolInteraction::cancelButton)) != 1)
                return false;
        }
    }
    if (!taken && folder) {
        FSharedHolder<FNPath> documentFolder(folderOf(connection.document));
        if (documentFolder->getNameText() == folder->getNameText()) taken = std::move(documentFolder);
    }
    if (!taken) {
        if (!connection.interactive) return false;
        taken.reset(selectProjectFolder(nullptr));
        if (!taken) return false;
        if (folder) mappers.push_back(std::make_unique<FNPathMapper>(folder, taken.get()));
    }
    setProjectDirectory(taken.get());
    return true;
}

bool PPool::settleMovedFolder(Connection& connection) {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    PPoolInteraction* user = PPoolInteraction::current();
    FNPath* folder = getProjectDirectory();
    FSharedHolder<FNPath> mapped(connection.pairMapper ? connection.pairMapper->mapPath(folder) : nullptr);
    if (mapped && files->folderExists(mapped.get())) {
        if (mapped->isEqual(folder)) {
            mappers.erase(std::find_if(mappers.begin(), mappers.end(),
                                       [&](const auto& mapper) { return mapper.get() == connection.pairMapper; }));
            connection.pairMapper = nullptr;
            return true;
        }
        if (!files->isWritableLocation(mapped.get())) {
            if (!connection.interactive || user == nullptr) return true;
            if (user->ask(tr(movedReadOnlyText), tr(PPoolInteraction::okButton), tr(PPoolInteraction::cancelButton)) !=
                1)
                return false;
            FSharedHolder<FNPath> chosen(selectProjectFolder(nullptr));
            if (!chosen) return false;
            setProjectDirectory(chosen.get());
            return true;
        }
        if (!connection.interactive || connection.moved || user == nullptr) {
            setProjectDirectory(mapped.get());
            return true;
        }
        const std::string text = [&] {
            char buffer[3 * FNPath::fullPathCapacity + 512];
            std::snprintf(buffer, sizeof buffer, tr(confirmFolderText), connection.document->fullPath().getChars(),
                          mapped->fullPath().getChars(), folder->fullPath().getChars());
            return std::string(buffer);
        }();
        const int answer =
            user->ask(text.c_str(), tr(newFolderButton), tr(oldButton), tr(PPoolInteraction::cancelButton));
        if (answer == 1) setProjectDirectory(mapped.get());
        return answer == 1 || answer == 2;
    }
    if (!connection.interactive) return true;
    FSharedHolder<FNPath> chosen(selectProjectFolder(nullptr));
    if (!chosen) return false;
    mappers.push_back(std::make_unique<FNPathMapper>(folder, chosen.get()));
    setProjectDirectory(chosen.get());
    return true;
}

void PPool::relinkConnected(Connection& connection) {
    FNPath* folder = getProjectDirectory();
    if (!mappers.empty() && folder) {
        const FSharedHolder<FNPath> audio(new FNPath(audioFolderName, folder, FNPath::folderKind));
        const FSharedHolder<FNPath> edits(new FNPath(editsFolderName, folder, FNPath::folderKind));
        mappers.front()->addSearchFolders(audio.get());
        if (FNFileSystem::getCurrentNative()->folderExists(edits.get())) mappers.front()->addSearchFolders(edits.get());
    }
    const std::vector<PMediaDescriptor*> media = collectMedia();
    PPoolInteraction* user = PPoolInteraction::current();
    const bool showing = connection.interactive && user && static_cast<int>(media.size()) > connectProgressAbove;
    if (showing)
        user->beginProgress(getTranslatedString(&connectingText), connection.document->getNameText().getChars(),
                            static_cast<int>(media.size()));
    for (PMediaDescriptor* descriptor : media) {
        descriptor->updateMediaStatus();
        relinkDescriptor(connection, descriptor);
        if (connection.interactive && descriptor->getPool() == nullptr) descriptor->setPool(this);
        if (showing) user->advanceProgress();
    }
    if (showing) user->endProgress();
}

// A file of a copied project that no mapper finds, and that lies only in the original's
// folder, is the original's: the copy names it by its bare name and shows it missing, so
// that nothing done in the copy (erasing, converting in place) reaches the original's files.
void PPool::relinkDescriptor(Connection& connection, PMediaDescriptor* descriptor) {
    if (mappers.empty()) return;
    if (!connection.copied && descriptor->getStoredStatus() == PMediaDescriptor::available) return;
    for (int index = 0; index < descriptor->getFileCount(); ++index) {
        const bool missing = !descriptor->fileExists(index);
        auto* file = dynamic_cast<FNPath*>(descriptor->getFile(index));
        if (file == nullptr || (!missing && !connection.copied)) continue;
        bool found = false;
        for (const auto& mapper : mappers) {
            FSharedHolder<FNPath> candidate(mapper->find(file, missing));
            if (!candidate) continue;
            relinkFile(file, candidate.get());
            found = true;
            break;
        }
        if (!found && !missing && connection.copied && leftInOriginal(connection, file)) {
            FSharedHolder<FNPath> bare(new FNPath(file->getNameText().getChars(), FNPath::fileKind));
            relinkFile(file, bare.get());
        }
    }
}

// Kept the old folder ("Old (2)"), the copy works in the original's folder and its files are its own.
bool PPool::leftInOriginal(const Connection& connection, const FNPath* file) const {
    FNPath* folder = getProjectDirectory();
    const FNPath* original = connection.previousFolder.get();
    return original && folder && !folder->isEqual(original) && file->isInside(original);
}
