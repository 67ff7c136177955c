#pragma once

// Remembers the previous value of every registry value it overwrites, in a
// value beside it, so that the old value can be put back.

#include "collect/CmText.h"
#include "collect/FShared.h"

class FNPath;

class FRegistryBackup : public FShared {
    TARVEX_CLASS(FRegistryBackup)

    // What a backup holds for a value that did not exist.
    static constexpr const char* missingValueText = "~~~";
    // Added to the application's name when no store name is given.
    static constexpr const char* defaultSuffix = ".bak";

    // A null or empty name takes the application's name followed by ".bak".
    explicit FRegistryBackup(const char* storeName = nullptr);

    // Where the backup of a value lives (a new path the caller releases): for
    // a key's default value a value named after the store in that key, for a
    // named value one named store name, dot, value name beside it.
    FNPath* backupPathFor(const FNPath* path) const;
    // Writes the text after keeping the value's old text (or "~~~") as its
    // backup; nothing changes when the value holds the text already.
    bool setWithBackup(int root, const FNPath* path, const char* text) const;
    // Puts the kept text back (or deletes the value that had not existed) and
    // drops the backup; false when there is no backup or the write failed.
    bool restore(int root, const FNPath* path) const;

    const CmText& getStoreName() const { return storeName; }

private:
    CmText storeName;
};
