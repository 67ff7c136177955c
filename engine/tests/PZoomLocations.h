#pragma once

// The project's stored zoom locations until the editors' library replaces them: none are kept.

#include "engine/MRootMember.h"

class PZoomLocations : public MRootMember {
    TARVEX_CLASS(PZoomLocations)

    PZoomLocations() = default;
    PZoomLocations(const PZoomLocations& other) = default;

    CmObject* clone() const override { return new PZoomLocations(*this); }
};
