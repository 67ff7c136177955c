// The project's side of the takes this run recorded: which belong to it, when a
// save claims them, and the deletion when the project closes without saving.

#include "project/PArrangement.h"

#include "collect/FSharedHolder.h"
#include "devices/PAudioDevice.h"
#include "devices/PRecordedTakes.h"
#include "engine/MProject.h"
#include "engine/MRoot.h"
#include "media/PPool.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

namespace {

FNPath* recordFolderOf(const MRoot* root) {
    const FNPath* projectFolder = root ? root->getProjectFolder() : nullptr;
    return projectFolder ? new FNPath(PAudioDevice::recordSubfolder, projectFolder, FNPath::folderKind) : nullptr;
}

bool isUsedByRoot(const MRoot* root, const FNPath& take) {
    const PPool* pool = root ? PPool::findForRoot(root) : nullptr;
    return pool && pool->isFileUsed(take);
}

bool isUsedByAnotherProject(const MRoot* own, const FNPath& take) {
    const MProject* projects = MProject::get();
    for (int i = 0; projects && i < projects->getRootCount(); ++i) {
        const MRoot* other = projects->getRootAt(i);
        if (other != own && isUsedByRoot(other, take)) return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> PArrangement::unsavedTakes() const {
    std::vector<std::string> found;
    const std::vector<std::string> recorded = PRecordedTakes::unsaved();
    if (recorded.empty() || !root) return found;
    FSharedHolder<FNPath> folder(recordFolderOf(root));
    for (const std::string& path : recorded) {
        FNPath take(path.c_str(), FNPath::fileKind);
        FNPath takeFolder(take);
        takeFolder.ascend();
        if ((folder && takeFolder.sameAs(folder.get())) || isUsedByRoot(root, take)) found.push_back(path);
    }
    return found;
}

void PArrangement::claimRecordedTakes() {
    for (const std::string& path : unsavedTakes()) PRecordedTakes::forget(path);
}

int PArrangement::deleteUnsavedTakes() {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (!files) return 0;
    int deleted = 0;
    for (const std::string& path : unsavedTakes()) {
        FNPath take(path.c_str(), FNPath::fileKind);
        if (isUsedByAnotherProject(root, take)) continue;
        if (files->deleteFile(&take) || !files->exists(&take)) {
            PRecordedTakes::forget(path);
            ++deleted;
        }
    }
    return deleted;
}

int PArrangement::removeEmptyLeftoverTakes() {
    FSharedHolder<FNPath> folder(recordFolderOf(root));
    return folder
               ? PRecordedTakes::removeEmptyLeftovers(FNFileSystem::getCurrentNative(), folder->fullPath().getChars())
               : 0;
}
