#pragma once

// An object the auto-saver tests save and restore whole: a run of bytes,
// stored as an int32 count and the bytes.

#include "collect/CmObject.h"

#include <string>

class SavedState : public CmObject {
    TARVEX_CLASS(SavedState)

    SavedState() = default;
    explicit SavedState(std::string bytes) : bytes(std::move(bytes)) { }

    bool writeTo(FArchive* archive) const override;
    bool readFrom(FArchive* archive) override;

    // A run of the size whose bytes tell their place apart.
    static std::string pattern(int size);

    std::string bytes;
    int reads { 0 };
};
