#pragma once

// A fade that begins where the event's content begins.

#include "audio/MFade.h"

class MFadeIn : public MFade {
    TARVEX_CLASS(MFadeIn)

    explicit MFadeIn(MInterpolator* curve = nullptr) : MFade(curve) { }
    MFadeIn(const MFadeIn& other) = default;

    CmObject* clone() const override { return new MFadeIn(*this); }
    MInterpolator* makeDefaultCurve(double length) const override;
    // The event's offset.
    double getStart(const MEvent* event) const override;
    const char* getFilePrefix() const override;
};
