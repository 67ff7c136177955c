#pragma once

// Stands in for the media pool, which lives in a later layer: an empty
// member under the pool's class name, so that the root makes one.

#include "engine/MProjectPool.h"

class PPool : public MProjectPool {
    TARVEX_CLASS(PPool)

    PPool() = default;
    PPool(const PPool& other) = default;

    CmObject* clone() const override { return new PPool(*this); }
};
