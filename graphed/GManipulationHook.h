#pragma once

// Follows the phases of a manipulator (begin, move, end) for feedback that
// is not the manipulator's own; the base does nothing.

#include "collect/CmObject.h"

class GManipulator;
class UPoint;

class GManipulationHook : public CmObject {
    TARVEX_CLASS(GManipulationHook)

    GManipulationHook() = default;

    CmObject* clone() const override { return nullptr; }

    virtual void onPhase(GManipulator*, const UPoint&) { }
};
