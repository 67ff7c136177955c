#pragma once

// The context a player walks the tree in.

#include "engine/MContext.h"

class MPlayContext : public MContext {
    TARVEX_CLASS(MPlayContext)

    MPlayContext() = default;
    explicit MPlayContext(MRoot* root, MDataNode* node = nullptr) : MContext(root, node) { }
    MPlayContext(const MContext* parent, MEvent* event) : MContext(parent, event) { }
    MPlayContext(const MPlayContext& other) = default;

    CmObject* clone() const override { return new MPlayContext(*this); }
};
