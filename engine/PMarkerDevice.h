#pragma once

// The project's marker device until the marker library replaces it: it holds no marker track and stores nothing.

#include "engine/MRootMember.h"

class PMarkerDevice : public MRootMember {
    TARVEX_CLASS(PMarkerDevice)

    PMarkerDevice() = default;
    PMarkerDevice(const PMarkerDevice& other) = default;

    CmObject* clone() const override { return new PMarkerDevice(*this); }
};
