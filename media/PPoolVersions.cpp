// Edit versions of the pool's media and renaming their files on disk.

#include "collect/FSharedHolder.h"
#include "engine/MProject.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeIterator.h"
#include "media/PEngineFileRelease.h"
#include "media/PMediaDescriptor.h"
#include "media/PPool.h"
#include "media/PPoolInteraction.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "transport/TGTransport.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

int askIfInteractive(bool interactive, const char* text, const char* button1, const char* button2 = nullptr) {
    PPoolInteraction* interaction = interactive ? PPoolInteraction::current() : nullptr;
    return interaction ? interaction->ask(text, button1, button2) : 0;
}

}  // namespace

bool PPool::transportRecords() {
    TGTransport* transport = TGTransport::get();
    return transport && transport->isRecording();
}

bool PPool::newVersion(PMediaDescriptor* descriptor) {
    if (!descriptor || !tree) return false;
    auto* copy = dynamic_cast<PMediaDescriptor*>(descriptor->clone());
    if (!copy) return false;
    copy->setRoot(root);
    copy->setPool(this);
    assignVersion(copy);
    // The descriptor's own entry: its other versions count as equal and may lie elsewhere.
    GTreeEntry* own = tree->findEntryForObject(descriptor);
    GTreeEntry* folder = own ? own->getParent() : getFolderOf(descriptor);
    if (!addMediaDescriptor(copy, folder ? folder : defaultFolderFor(copy))) {
        copy->release();
        return false;
    }
    return true;
}

void PPool::renumberVersions() {
    std::vector<PMediaDescriptor*> renumbered;
    for (PMediaDescriptor* medium : collectMedia()) {
        if (medium->getVersion() <= 0) continue;
        renumbered.push_back(medium);
        medium->setVersion(0);
    }
    for (PMediaDescriptor* medium : renumbered) assignVersion(medium);
}

bool PPool::isPlainFileName(const char* name) {
    if (!name || name[0] == '\0') return false;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
    return std::strpbrk(name, "/\\") == nullptr;
}

std::vector<PMediaDescriptor*> PPool::collectDescriptorsInOpenPools(const FPath* file) const {
    std::vector<PMediaDescriptor*> found;
    collectDescriptorsOfFile(file, found);
    std::vector<MProjectPool*> pools;
    if (MProject* project = MProject::get()) project->collectPools(pools);
    for (MProjectPool* each : pools) {
        auto* other = dynamic_cast<PPool*>(each);
        if (other && other != this) other->collectDescriptorsOfFile(file, found);
    }
    return found;
}

bool PPool::renameMediaFile(PMediaDescriptor* descriptor, const char* newName, bool interactive) {
    if (!descriptor || isInTrash(descriptor) || transportRecords() || !descriptor->getFile(0)) return false;
    if (!isPlainFileName(newName)) return false;
    auto* oldPath = dynamic_cast<FNPath*>(descriptor->getFile(0));
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (!files) return false;
    // A bare name (a file a copied project left to its original) is missing wherever the
    // program runs: it never names a file of the working folder.
    if (!oldPath || !oldPath->isAbsolute() || !files->exists(oldPath)) {
        if (askIfInteractive(interactive, fileMissingText, "Find", "Cancel") != 1) return false;
        return checkFiles(true, false);
    }
    std::string fileName = newName;
    CmText extension;
    if (oldPath->getExtension(extension) && !extension.isEmpty()) fileName += std::string(".") + extension.getChars();
    FSharedHolder<FNPath> target(new FNPath(*oldPath));
    target->setName(fileName.c_str());
    if (files->exists(target.get())) {
        askIfInteractive(interactive, (fileName + alreadyExistsText).c_str(), "Cancel");
        return false;
    }
    FSharedHolder<FNPath> oldFile(new FNPath(*oldPath));
    const std::vector<PMediaDescriptor*> sharing = collectDescriptorsInOpenPools(oldFile.get());
    PEngineFileRelease release;
    PMediaDescriptor* first = sharing.empty() ? descriptor : sharing.front();
    if (!first->renameFile(fileName.c_str())) {
        askIfInteractive(interactive, renameFailedText, "OK");
        return false;
    }
    setModified();
    auto* renamed = dynamic_cast<FNPath*>(first->getFile(0));
    if (renamed) noteRename(oldFile->fullPath().getChars(), renamed->fullPath().getChars());
    for (PMediaDescriptor* other : sharing) {
        if (other == first || !renamed) continue;
        FSharedHolder<FNPath> own(new FNPath(*renamed));
        other->setFile(own.get(), 0);
    }
    return true;
}

void PPool::noteRename(const std::string& from, const std::string& to) {
    // Renamed again: the stored name stays the first one.
    for (Rename& earlier : unstoredRenames)
        if (earlier.to == from) {
            earlier.to = to;
            return;
        }
    unstoredRenames.push_back({ from, to });
}

void PPool::revertUnstoredRenames() {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (!files || unstoredRenames.empty()) return;
    PEngineFileRelease release;
    for (auto rename = unstoredRenames.rbegin(); rename != unstoredRenames.rend(); ++rename) {
        FSharedHolder<FNPath> current(new FNPath(rename->to.c_str(), FNPath::fileKind));
        FSharedHolder<FNPath> stored(new FNPath(rename->from.c_str(), FNPath::fileKind));
        if (!files->exists(current.get()) || files->exists(stored.get())) continue;
        if (!files->rename(current.get(), rename->from.c_str())) continue;
        // Other open projects that use the file follow it back.
        for (PMediaDescriptor* other : collectDescriptorsInOpenPools(current.get()))
            if (other->getPool() != this) other->setFile(stored.get(), 0);
    }
    unstoredRenames.clear();
}
