#pragma once

// The view state of a project's track list until the editors' library replaces it: nothing is kept.

#include "engine/MRootMember.h"

class PTrackList : public MRootMember {
    TARVEX_CLASS(PTrackList)

    PTrackList() = default;
    PTrackList(const PTrackList& other) = default;

    CmObject* clone() const override { return new PTrackList(*this); }
};
