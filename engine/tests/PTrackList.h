#pragma once

// Stands in for the editors' track list in the engine's tests: the root makes its member by this name.

#include "engine/MRootMember.h"

class PTrackList : public MRootMember {
    TARVEX_CLASS(PTrackList)

    PTrackList() = default;
    PTrackList(const PTrackList& other) = default;

    CmObject* clone() const override { return new PTrackList(*this); }
};
