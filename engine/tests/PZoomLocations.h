#pragma once

// Stands in for the editors' zoom locations in the engine's tests: the root makes its member by this name.

#include "engine/MRootMember.h"

class PZoomLocations : public MRootMember {
    TARVEX_CLASS(PZoomLocations)

    PZoomLocations() = default;
    PZoomLocations(const PZoomLocations& other) = default;

    CmObject* clone() const override { return new PZoomLocations(*this); }
};
