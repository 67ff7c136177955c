#include "storage/FNPathMapper.h"

#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "storage/FNFileIterator.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <cstring>
#include <deque>
#include <string>
#include <unordered_set>
#include <utility>

TARVEX_DEFINE_CLASS(FNPathMapper, CmObject, 0)

namespace {

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool startsWithIgnoringCase(const CmText& text, const CmText& prefix) {
    const int length = prefix.getLength();
    if (text.getLength() < length) return false;
    for (int i = 0; i < length; ++i)
        if (upper(text.getChars()[i]) != upper(prefix.getChars()[i])) return false;
    return true;
}

// A file path is tested as any entry, a folder path as a folder.
bool isThere(FNPath* path) {
    FNFileSystem* fileSystem = FNFileSystem::getCurrentNative();
    if (fileSystem == nullptr) return false;
    return path->isFolder() ? fileSystem->folderExists(path) : fileSystem->exists(path);
}

std::int16_t kindOf(const FNPath* path) {
    return path->isFolder() ? FNPath::folderKind : FNPath::fileKind;
}

FNPath* containingFolder(const FNPath* path) {
    auto* folder = new FNPath(*path);
    folder->ascend();
    return folder;
}

}  // namespace

FNPathMapper::FNPathMapper() {
    folders.setOwnership(CmContainer::Ownership::owns);
}

FNPathMapper::FNPathMapper(const FNPath* lostPath, const FNPath* foundPath) {
    folders.setOwnership(CmContainer::Ownership::owns);
    if (foundPath == nullptr) return;
    folders.add(containingFolder(foundPath));
    if (lostPath != nullptr) learnMapping(lostPath, foundPath);
}

FNPathMapper::FNPathMapper(const FNPath* path) {
    folders.setOwnership(CmContainer::Ownership::owns);
    if (path == nullptr) return;
    folders.add(path->isFolder() ? new FNPath(*path) : containingFolder(path));
}

FNPathMapper::FNPathMapper(const FNPathMapper& other)
    : CmObject(other),
      mapped(other.mapped),
      oldPrefix(other.oldPrefix),
      newPrefix(other.newPrefix),
      folders(other.folders) {
}

// The two full paths end alike where the files kept their place relative to
// the folder that moved: what comes before the common end is the old and the
// new beginning.
void FNPathMapper::learnMapping(const FNPath* lostPath, const FNPath* foundPath) {
    const CmText oldText = lostPath->fullPath();
    const CmText newText = foundPath->fullPath();
    if (oldText.isEmpty() || newText.isEmpty()) return;
    learnFromTails(oldText, newText, true, lostPath->isFile() && foundPath->isFile(), lostPath, foundPath);
}

bool FNPathMapper::learnFromTails(const CmText& oldText, const CmText& newText, bool firstPass, bool filePaths,
                                  const FNPath* lostPath, const FNPath* foundPath) {
    int oldEnd = oldText.getLength();
    int newEnd = newText.getLength();
    while (oldEnd > 0 && newEnd > 0 && upper(oldText.getChars()[oldEnd - 1]) == upper(newText.getChars()[newEnd - 1]))
        --oldEnd, --newEnd;
    if (oldEnd == 0 && newEnd == 0) return false;
    if (oldEnd == 0 || newEnd == 0) {
        // One path is the end of the other. With drive letters that cannot
        // happen to paths that moved; a path from the root of this system's
        // one tree can, and then it is whole the common end: the files moved
        // into (or out of) a folder further down.
        const CmText& usedUp = oldEnd == 0 ? oldText : newText;
        if (usedUp.getChars()[0] != FNPath::separator) return false;
    } else if (oldEnd == oldText.getLength()) {
        // Not even the last characters match (another extension): the
        // folders that hold the two files may still tell.
        if (!firstPass || !filePaths) return false;
        const FSharedHolder<FNPath> oldFolder(containingFolder(lostPath));
        const FSharedHolder<FNPath> newFolder(containingFolder(foundPath));
        const CmText oldFolderText = oldFolder->fullPath();
        const CmText newFolderText = newFolder->fullPath();
        if (oldFolderText.isEmpty() || newFolderText.isEmpty()) return false;
        return learnFromTails(oldFolderText, newFolderText, false, false, lostPath, foundPath);
    }
    oldPrefix = oldText.substring(0, oldEnd);
    newPrefix = newText.substring(0, newEnd);
    mapped = true;
    return true;
}

bool FNPathMapper::addSearchFolders(const FNPath* folder) {
    if (folder == nullptr) {
        if (!folders.isEmpty()) addSubFolders(static_cast<const FNPath*>(folders.at(0)));
        return true;
    }
    FNPath start(*folder);
    FNFileSystem* fileSystem = FNFileSystem::getCurrentNative();
    if (fileSystem == nullptr || !fileSystem->folderExists(&start)) return false;
    addFolderOnce(&start);
    addSubFolders(&start);
    return true;
}

void FNPathMapper::addFolderOnce(const FNPath* folder) {
    if (!folders.containsEqual(folder)) folders.add(new FNPath(*folder));
}

// Breadth first, down to maxSearchDepth levels below the start. Symbolic
// links are listed as shortcuts, not folders, so the walk never loops.
void FNPathMapper::addSubFolders(const FNPath* start) {
    std::unordered_set<std::string> listed;
    for (int i = 0; i < folders.getCount(); ++i)
        listed.insert(static_cast<const FNPath*>(folders.at(i))->fullPath().getChars());
    std::deque<std::pair<FNPath, int>> queue;
    queue.emplace_back(*start, 0);
    queue.front().first.setKind(FNPath::folderKind);
    while (!queue.empty()) {
        FNPath folder(queue.front().first);
        const int depth = queue.front().second;
        queue.pop_front();
        FNFileIterator entries(&folder, 0);
        for (FNPath* entry = entries.next(); entry != nullptr; entry = entries.next()) {
            if (!entry->isFolder() || entry->isReservedKind()) continue;
            if (depth < maxSearchDepth - 1) queue.emplace_back(*entry, depth + 1);
            if (listed.insert(entry->fullPath().getChars()).second) folders.add(new FNPath(*entry));
        }
    }
}

FNPath* FNPathMapper::mapPath(const FNPath* path) const {
    if (!mapped || path == nullptr || !path->isAbsolute()) return nullptr;
    const CmText text = path->fullPath();
    if (!startsWithIgnoringCase(text, oldPrefix)) return nullptr;
    CmText mappedText(newPrefix);
    mappedText.append(text.getChars() + oldPrefix.getLength());
    if (mappedText.getLength() > FNPath::maxPathLength) return nullptr;
    return new FNPath(mappedText.getChars(), kindOf(path));
}

FNPath* FNPathMapper::candidate(const FNPath* path, int index, bool skipCheck) const {
    const auto* folder = static_cast<const FNPath*>(folders.at(index));
    if (folder == nullptr || path == nullptr) return nullptr;
    if (index == 0 && folder->getNameText() == path->getNameText()) return new FNPath(*folder);
    auto* result = new FNPath(path->getNameText().getChars(), folder, kindOf(path));
    if (index == 0 || skipCheck) return result;
    const FSharedHolder<FNPath> askedIn(containingFolder(path));
    const FSharedHolder<FNPath> foundIn(containingFolder(result));
    const CmText& askedName = askedIn->getNameText();
    const CmText& foundName = foundIn->getNameText();
    if (!askedName.isEmpty() && !foundName.isEmpty() && !(askedName == foundName)) {
        result->release();
        return nullptr;
    }
    return result;
}

FNPath* FNPathMapper::find(const FNPath* path, bool skipCheck) const {
    if (FNPath* mappedPath = mapPath(path)) {
        if (isThere(mappedPath)) return mappedPath;
        mappedPath->release();
    }
    for (int index = 0; index < folders.getCount(); ++index) {
        FNPath* found = candidate(path, index, skipCheck);
        if (found == nullptr) continue;
        if (isThere(found)) return found;
        found->release();
    }
    return nullptr;
}
