#pragma once

// What a search for missing files learned: the old beginning of paths that
// moved and the new one that replaces it, and the folders to look for a
// missing file's name in.

#include "collect/CmArray.h"
#include "collect/CmText.h"

class FNPath;

class FNPathMapper : public CmObject {
    TARVEX_CLASS(FNPathMapper)

    // The sub-folders addSearchFolders adds lie at most this many levels below its start.
    static constexpr int maxSearchDepth = 4;
    static constexpr int foldersGrowStep = 10;

    // No mapping, no folders.
    FNPathMapper();
    // The file of the lost path was found at the found path: the found file's
    // folder becomes the first search folder, and the two paths' different
    // beginnings become the mapping.
    FNPathMapper(const FNPath* lostPath, const FNPath* foundPath);
    // The path, or the folder holding it when it is no folder, becomes the
    // first search folder; no mapping.
    explicit FNPathMapper(const FNPath* path);
    FNPathMapper(const FNPathMapper& other);
    FNPathMapper& operator=(const FNPathMapper&) = delete;

    CmObject* clone() const override { return new FNPathMapper(*this); }

    // With a folder: false when it is no existing folder; else it is listed
    // (once) and so are the folders below it. With null: the folders below
    // the first listed folder are listed.
    bool addSearchFolders(const FNPath* folder);
    // A new path with the old beginning replaced by the new one, or null.
    FNPath* mapPath(const FNPath* path) const;
    // A new path of the path's name in search folder number index, or null.
    // Beyond the first search folder only a folder of the same name as the
    // one the path was in qualifies, unless the check is skipped.
    FNPath* candidate(const FNPath* path, int index, bool skipCheck) const;
    // The first replacement for a missing path that exists (a new path the
    // caller releases), or null: the mapping first, then each search folder.
    FNPath* find(const FNPath* path, bool skipCheck) const;

    bool isMapped() const { return mapped; }
    const CmText& getOldPrefix() const { return oldPrefix; }
    const CmText& getNewPrefix() const { return newPrefix; }
    const CmArray& getFolders() const { return folders; }

private:
    void learnMapping(const FNPath* lostPath, const FNPath* foundPath);
    bool learnFromTails(const CmText& oldText, const CmText& newText, bool firstPass, bool filePaths,
                        const FNPath* lostPath, const FNPath* foundPath);
    void addFolderOnce(const FNPath* folder);
    void addSubFolders(const FNPath* start);

    bool mapped { false };
    CmText oldPrefix;
    CmText newPrefix;
    CmArray folders { 0, foldersGrowStep };  // owns its FNPaths
};
