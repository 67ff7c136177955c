#include "media/PMissingFilesList.h"

#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "media/PPool.h"
#include "media/PPoolInteraction.h"
#include "storage/FFileStream.h"
#include "storage/FNFileIterator.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "storage/FNPathMapper.h"

#include <algorithm>
#include <cctype>

UTranslationRecord PMissingFilesList::cannotOpenText { "Error: Can not open file!" };
UTranslationRecord PMissingFilesList::refusedText { "Error: Invalid or unsupported file!" };

namespace {

UTranslationRecord locateTitle { "Locate File: " };
UTranslationRecord folderTitle { "Select folder with file: " };
UTranslationRecord resolvingTitle { "Resolve Missing Files" };

std::string lowered(const char* text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

std::string titled(UTranslationRecord& record, const FNPath* entry) {
    return std::string(getTranslatedString(&record)) + entry->getNameText().getChars();
}

}  // namespace

void PMissingFilesList::addMissingFile(FNPath* path) {
    if (path) entries.push_back(path);
}

std::string PMissingFilesList::rowText(int row) const {
    const FNPath* entry = getEntry(row);
    const CmText full = entry->fullPath();
    return full.isEmpty() ? entry->getNameText().getChars() : full.getChars();
}

void PMissingFilesList::removeRow(int row) {
    entries.erase(entries.begin() + row);
}

bool PMissingFilesList::canOpen(FNPath* candidate) const {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (files == nullptr) return false;
    FFileStream* stream = files->openFile(candidate, FFileStream::readAccess | FFileStream::shareRead);
    if (stream == nullptr) return false;
    files->closeFile(stream);
    return true;
}

PMissingFilesList::Outcome PMissingFilesList::locate(int row) {
    PPoolInteraction* user = PPoolInteraction::current();
    if (user == nullptr || row < 0 || row >= getCount()) return Outcome::cancelled;
    FNPath start(FNPath::folderKind);
    const bool hasStart = start.loadDefaultPath(searchDefaultPathKey);
    FSharedHolder<FNPath> candidate(
        user->chooseFileToOpen(titled(locateTitle, getEntry(row)).c_str(), hasStart ? &start : nullptr));
    if (candidate) {
        FNPath folder(*candidate);
        folder.ascend();
        folder.storeAsDefaultPath(searchDefaultPathKey);
    } else if (hasStart) {
        start.storeAsDefaultPath(searchDefaultPathKey);
    }
    return candidate ? resolveCandidate(row, candidate.get()) : Outcome::cancelled;
}

PMissingFilesList::Outcome PMissingFilesList::search(int row) {
    PPoolInteraction* user = PPoolInteraction::current();
    if (user == nullptr || row < 0 || row >= getCount()) return Outcome::cancelled;
    FSharedHolder<FNPath> candidate(user->searchFile(getEntry(row)->getNameText().getChars()));
    return candidate ? resolveCandidate(row, candidate.get()) : Outcome::cancelled;
}

int PMissingFilesList::searchFolder(int row) {
    PPoolInteraction* user = PPoolInteraction::current();
    if (user == nullptr || row < 0 || row >= getCount()) return 0;
    FNPath start(FNPath::folderKind);
    const bool hasStart = start.loadDefaultPath(searchDefaultPathKey);
    FSharedHolder<FNPath> folder(
        user->chooseFolder(titled(folderTitle, getEntry(row)).c_str(), hasStart ? &start : nullptr));
    if (!folder) return 0;
    folder->setKind(FNPath::folderKind);
    folder->storeAsDefaultPath(searchDefaultPathKey);
    FNPathMapper mapper(folder.get());
    mapper.addSearchFolders(nullptr);
    return resolveWithMapper(mapper);
}

PMissingFilesList::Outcome PMissingFilesList::resolveCandidate(int row, FNPath* candidate) {
    PPoolInteraction* user = PPoolInteraction::current();
    FNPath* entry = getEntry(row);
    if (!canOpen(candidate)) {
        if (user) user->ask(getTranslatedString(&cannotOpenText), nullptr);
        return Outcome::cannotOpen;
    }
    if (!candidate->getFileType().hasType()) candidate->setFileType(&entry->getFileType());
    // The entry is the pool's reference, which relinking replaces.
    FSharedHolder<FNPath> lost(entry);
    entry->retain();
    if (!pool->relinkFile(entry, candidate)) {
        if (user) user->ask(getTranslatedString(&refusedText), nullptr);
        return Outcome::refused;
    }
    removeRow(row);
    const FNPathMapper pair(lost.get(), candidate);
    resolveWithMapper(pair);
    return Outcome::relinked;
}

int PMissingFilesList::resolveWithMapper(const FNPathMapper& mapper) {
    std::vector<std::string> listing;
    bool listed = false;
    int relinked = 0;
    PPoolInteraction* user = PPoolInteraction::current();
    const bool showing = user && getCount() > progressAbove;
    if (showing) user->beginProgress(getTranslatedString(&resolvingTitle), "", getCount());
    for (int row = getCount() - 1; row >= 0; --row) {
        if (showing) user->advanceProgress();
        FNPath* entry = getEntry(row);
        FSharedHolder<FNPath> candidate(mapper.find(entry, true));
        if (!candidate) candidate.reset(nameFallback(mapper, entry, listing, listed));
        if (!candidate || !canOpen(candidate.get())) continue;
        if (!pool->relinkFile(entry, candidate.get())) continue;
        removeRow(row);
        ++relinked;
    }
    if (showing) user->endProgress();
    return relinked;
}

// The first search folder is listed once, and a name that differs only in
// letter case is taken under the name it has on disk.
FNPath* PMissingFilesList::nameFallback(const FNPathMapper& mapper, const FNPath* entry,
                                        std::vector<std::string>& listing, bool& listed) const {
    const auto* folder = static_cast<const FNPath*>(mapper.getFolders().at(0));
    if (folder == nullptr) return nullptr;
    if (!listed) {
        listed = true;
        FNPath start(*folder);
        start.setKind(FNPath::folderKind);
        FNFileIterator names(&start, 0);
        for (FNPath* found = names.next(); found; found = names.next())
            listing.emplace_back(found->getNameText().getChars());
    }
    const std::string wanted = lowered(entry->getNameText().getChars());
    for (const std::string& name : listing)
        if (lowered(name.c_str()) == wanted) return new FNPath(name.c_str(), folder, FNPath::fileKind);
    return nullptr;
}
