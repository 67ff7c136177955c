#pragma once

// The automatic fade settings of a project until the audio library replaces them: fades off, nothing stored.

#include "engine/MRootMember.h"

class MAutoFadeSetting : public MRootMember {
    TARVEX_CLASS(MAutoFadeSetting)

    MAutoFadeSetting() = default;
    MAutoFadeSetting(const MAutoFadeSetting& other) = default;

    CmObject* clone() const override { return new MAutoFadeSetting(*this); }
};
