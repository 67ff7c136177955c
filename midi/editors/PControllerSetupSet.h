#pragma once

// The set of controller numbers the controller menu offers, as the defaults
// keep it: a bit set that never holds more than the 128 controllers, whatever
// size a stored form claims.

#include "collect/CmBitSet.h"

class PControllerSetupSet : public CmBitSet {
    TARVEX_CLASS(PControllerSetupSet)

    static constexpr int controllerCount { 128 };

    PControllerSetupSet() : CmBitSet(controllerCount) { }
    explicit PControllerSetupSet(const CmBitSet& other);

    CmObject* clone() const override { return new PControllerSetupSet(*this); }
    // A stored size above 128 bits is capped before anything is allocated;
    // the words beyond are skipped.
    bool readFrom(FArchive* archive) override;
};
