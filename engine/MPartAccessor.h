#pragma once

// The accessor of a part node.

#include "engine/MListAccessor.h"

class MPartAccessor : public MListAccessor {
    TARVEX_CLASS(MPartAccessor)

    MPartAccessor() = default;
    MPartAccessor(MListNode* node, std::int32_t mode) : MListAccessor(node, mode) { }
};
