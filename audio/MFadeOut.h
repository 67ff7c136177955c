#pragma once

// A fade that ends where the event's content ends; its file holds two frames more.

#include "audio/MFade.h"

class MFadeOut : public MFade {
    TARVEX_CLASS(MFadeOut)

    static constexpr std::int64_t extraFrames { 2 };

    explicit MFadeOut(MInterpolator* curve = nullptr) : MFade(curve) { }
    MFadeOut(const MFadeOut& other) = default;

    CmObject* clone() const override { return new MFadeOut(*this); }
    MInterpolator* makeDefaultCurve(double length) const override;
    // The event's offset + length − fade length.
    double getStart(const MEvent* event) const override;
    const char* getFilePrefix() const override;
    std::int64_t getExtraFrames() const override { return extraFrames; }
};
