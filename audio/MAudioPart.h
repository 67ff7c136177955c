#pragma once

// The data of an audio part: the list of audio events it groups.

#include "engine/MPartNode.h"

class MAudioPart : public MPartNode {
    TARVEX_CLASS(MAudioPart)

    MAudioPart() = default;
    explicit MAudioPart(const char* name) : MPartNode(name) { }
    // A copy of the part and its events.
    MAudioPart(const MAudioPart& other) = default;

    CmObject* clone() const override { return new MAudioPart(*this); }
};
