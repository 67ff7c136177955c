#pragma once

// What the project root and the project list ask of a media pool: its
// changes, the files it uses and its identifier.

#include "engine/MRootMember.h"

#include <cstdint>

class FNPath;

class MProjectPool : public MRootMember {
    TARVEX_CLASS(MProjectPool)

    MProjectPool() = default;
    MProjectPool(const MProjectPool& other) = default;

    virtual bool isModified() const { return false; }
    virtual bool isFileUsed(const FNPath&) const { return false; }
    virtual std::int32_t getPoolId() const { return 0; }
};
