#pragma once

// One registry setting (root, path, text) that can be applied and reverted
// through a backup. Entries are not stored in archives.

#include "collect/CmObject.h"
#include "collect/CmText.h"

#include <cstdint>

class FNPath;
class FRegistryBackup;

class FRegistryEntry : public CmObject {
    TARVEX_CLASS(FRegistryEntry)

    // An entry without path, which applies nothing.
    FRegistryEntry() = default;
    // Takes over the caller's reference to the path and copies the text.
    FRegistryEntry(std::int32_t root, FNPath* path, const char* text) : root(root), path(path), text(text) { }
    // A copy shares the path, with a reference of its own.
    FRegistryEntry(const FRegistryEntry& other);
    FRegistryEntry& operator=(const FRegistryEntry&) = delete;
    ~FRegistryEntry() override;

    CmObject* clone() const override;
    // The registry holds the entry's text at its path.
    bool isValid() const override;

    // Writes the text, through the backup when one is given.
    virtual bool apply(const FRegistryBackup* backup);
    // Puts back what the backup kept; false without a backup.
    virtual bool revert(const FRegistryBackup* backup);

    std::int32_t getRoot() const { return root; }
    const FNPath* getPath() const { return path; }
    const CmText& getText() const { return text; }

private:
    std::int32_t root { 0 };
    FNPath* path { nullptr };
    CmText text;
};
