#pragma once

// An object a project root owns on behalf of a later layer (the media pool,
// the marker device, the zoom locations, the track list's view state, the
// automatic fade settings): the root creates it by class name and tells it
// which root it belongs to.

#include "collect/FShared.h"

class MRoot;

class MRootMember : public FShared {
    TARVEX_CLASS(MRootMember)

    MRootMember() = default;
    MRootMember(const MRootMember& other) = default;

    // Null when the member leaves its root.
    virtual void attachRoot(MRoot* newRoot) { root = newRoot; }
    MRoot* getAttachedRoot() const { return root; }

private:
    MRoot* root { nullptr };  // not retained: the root owns the member
};
