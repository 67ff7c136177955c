#pragma once

// The list node of a part: its accessors are part accessors.

#include "engine/MListNode.h"

class MPartNode : public MListNode {
    TARVEX_CLASS(MPartNode)

    MPartNode() = default;
    explicit MPartNode(const char* name) : MListNode(name) { }
    MPartNode(const MPartNode& other) = default;

    CmObject* clone() const override { return new MPartNode(*this); }
    MAccessor* createAccessor(int mode) override;
};
