#pragma once

// The data node of a MIDI part: the list of its MIDI events.

#include "engine/MPartNode.h"

class MMidiPart : public MPartNode {
    TARVEX_CLASS(MMidiPart)

    MMidiPart() = default;
    explicit MMidiPart(const char* name) : MPartNode(name) { }
    // A copy of the node with a clone of every event.
    MMidiPart(const MMidiPart& other) = default;

    CmObject* clone() const override { return new MMidiPart(*this); }
};
