#pragma once

// The media pool of a project until the pool's own library replaces it: an empty pool with an identifier.

#include "engine/MProjectPool.h"

class PPool : public MProjectPool {
    TARVEX_CLASS(PPool)

    PPool() = default;
    PPool(const PPool& other) = default;

    CmObject* clone() const override { return new PPool(*this); }
};
