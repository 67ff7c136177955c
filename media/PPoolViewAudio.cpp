// The pool window's audio commands: freezing edits, minimising files and
// bouncing regions into files of their own. The media and regions do the
// writing; the view collects what the selection offers and asks the user.

#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "engine/MEvent.h"
#include "graphed/GCommand.h"
#include "graphed/GCommandManager.h"
#include "graphed/GTreeEntry.h"
#include "media/PMediaDescriptor.h"
#include "media/PPool.h"
#include "media/PPoolAudioFunctions.h"
#include "media/PPoolInteraction.h"
#include "media/PPoolRegions.h"
#include "media/PPoolView.h"
#include "storage/FFileStream.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <string>
#include <utility>
#include <vector>

int PPoolView::audioFileCommand(const char* name, bool query) {
    const CmText command(name);
    if (command == "Freeze Edits") return freezeEdits(query);
    if (command == "Minimize File") return minimizeFiles(query);
    if (command == "Bounce") return bounceRegions(query);
    if (command == "Open Process History") return openProcessHistories(query);
    return notMine;
}

// The audio functions ask the freeze questions once for all clips.
int PPoolView::freezeEdits(bool query) {
    std::vector<PMediaDescriptor*> clips;
    for (CmObject* object : selectedObjects()) {
        auto* clip = dynamic_cast<PMediaDescriptor*>(object);
        if (!clip || !clip->isKindOf(PMediaDescriptor::audioClipClass) || pool->isInTrash(clip)) continue;
        if (clip->getMediaStatus() != PMediaDescriptor::available || !clip->hasEditHistory()) continue;
        clips.push_back(clip);
        if (query) break;
    }
    if (clips.empty()) return notMine;
    if (query) return enabled;
    static PPoolAudioFunctions ownFreeze;
    PPoolAudioFunctions* functions = PPoolAudioFunctions::get() ? PPoolAudioFunctions::get() : &ownFreeze;
    return functions->freezeClips(clips) ? enabled : disabled;
}

int PPoolView::minimizeFiles(bool query) {
    std::vector<PMediaDescriptor*> clips;
    for (CmObject* object : selectedObjects()) {
        auto* clip = dynamic_cast<PMediaDescriptor*>(object);
        if (!clip || !clip->isKindOf(PMediaDescriptor::audioClipClass) || !clip->minimizeFile(true, nullptr)) continue;
        clips.push_back(clip);
        if (query) break;
    }
    if (clips.empty()) return notMine;
    if (query) return enabled;
    if (PPoolInteraction::askCurrent(minimizeQuestion, "Minimize", "Cancel") != 1) return disabled;
    PPoolInteraction* user = PPoolInteraction::current();
    bool flattened = false;
    for (PMediaDescriptor* clip : clips) {
        if (user) user->beginProgress(flatteningTitle, clip->getNameText().getChars(), 1);
        flattened = clip->minimizeFile(false, nullptr) || flattened;
        if (user) {
            user->advanceProgress();
            user->endProgress();
        }
    }
    if (flattened && pool->getPoolFilePath() &&
        PPoolInteraction::askCurrent(saveNowQuestion, "Save Now", "Later") == 1) {
        GCommandManager* commands = GCommandManager::getGlobal();
        if (GCommand* save = commands ? commands->findCommand("File", "Save") : nullptr) save->execute();
    }
    return enabled;
}

FNPath* PPoolView::chooseBounceFolder() {
    PPoolInteraction* user = PPoolInteraction::current();
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (!user || !files) return nullptr;
    FNPath start(FNPath::folderKind);
    FNPath* from = start.loadDefaultPath(exportFolderKey) ? &start : pool->getProjectDirectory();
    for (;;) {
        FSharedHolder<FNPath> folder(user->chooseFolder(bounceFolderTitle, from));
        if (!folder) return nullptr;
        folder->setKind(FNPath::folderKind);
        if (files->isWritableLocation(folder.get())) {
            folder->storeAsDefaultPath(exportFolderKey);
            return folder.take();
        }
        PPoolInteraction::askCurrent(readOnlyFolderText, "OK");
    }
}

// Each region becomes a file of its own in the chosen folder and a new clip in
// the pool, in the folder of the clip it came from. A bounce that stops part-way
// takes back every file it wrote and adds nothing.
int PPoolView::bounceRegions(bool query) {
    PPoolRegions* regions = PPoolRegions::get();
    std::vector<CmObject*> chosen;
    for (CmObject* object : selectedObjects()) {
        if (!regions || !PPoolRegions::isRegion(object) || !regions->getClipOf(object)) continue;
        chosen.push_back(object);
        if (query) break;
    }
    if (chosen.empty()) return disabled;
    if (query) return enabled;
    const FSharedHolder<FNPath> folder(chooseBounceFolder());
    if (!folder) return disabled;
    PPoolInteraction* user = PPoolInteraction::current();
    if (user) user->beginProgress(bounceTitle, bounceTitle, static_cast<int>(chosen.size()), true);
    std::vector<std::pair<PMediaDescriptor*, GTreeEntry*>> bounced;
    bool aborted = false;
    for (CmObject* region : chosen) {
        if (user && user->progressAborted()) {
            aborted = true;
            break;
        }
        PMediaDescriptor* clip = regions->getClipOf(region);
        PMediaDescriptor* made = bounceRegion(region, clip, folder.get());
        if (!made) {
            aborted = true;
            break;
        }
        bounced.emplace_back(made, pool->getFolderOf(clip));
        if (user) user->advanceProgress();
    }
    if (user) user->endProgress();
    for (auto& [made, source] : bounced) {
        if (!aborted && pool->addMediaDescriptor(made, source)) continue;
        // A file the pool does not know would lie on disk where nothing ever finds it again.
        made->deleteFile();
        made->release();
    }
    return enabled;
}

namespace {

// A region or clip name as one file name in the folder: separators and control
// characters become '_', and a name that would mean a folder ("." or "..") is none.
std::string oneFileName(const CmText& text) {
    std::string name(text.getChars());
    for (char& c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
    return name == "." || name == ".." ? std::string() : name;
}

}  // namespace

// The file is taken under its unique name on disk before it is written, so no
// other writer gets the name in between.
PMediaDescriptor* PPoolView::bounceRegion(CmObject* region, PMediaDescriptor* clip, FNPath* folder) {
    PPoolRegions* regions = PPoolRegions::get();
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    std::int64_t start = 0;
    std::int64_t length = 0;
    auto* file = dynamic_cast<FNPath*>(clip->getFile(0));
    if (!files || !file || !regions->getRange(region, start, length)) return nullptr;
    MEvent* marker = regions->getRegionOf(region);
    const CmText* regionName = marker ? marker->getName() : nullptr;
    std::string name = regionName && regionName->getLength() > 0 ? oneFileName(*regionName) : std::string();
    if (name.empty()) name = oneFileName(clip->getNameText());
    if (name.empty()) return nullptr;
    const FSharedHolder<FNPath> target(new FNPath(name.c_str(), folder, FNPath::fileKind));
    const FFileType type = file->getFileType();
    target->setFileType(&type);
    target->applyTypeExtension(true);
    FFileStream* reserved = files->createUniqueFile(target.get(), FFileStream::writeAccess);
    if (!reserved) return nullptr;
    files->closeFile(reserved);
    PMediaDescriptor* made = clip->bounceRange(target.get(), start, length, nullptr);
    if (!made) files->deleteFile(target.get());
    return made;
}
