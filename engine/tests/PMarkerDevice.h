#pragma once

// Stands in for the marker device, which lives in a later layer: a member under the
// device's class name that holds no marker track and stores nothing.

#include "engine/MRootMember.h"

class PMarkerDevice : public MRootMember {
    TARVEX_CLASS(PMarkerDevice)

    PMarkerDevice() = default;
    PMarkerDevice(const PMarkerDevice& other) = default;

    CmObject* clone() const override { return new PMarkerDevice(*this); }
};
