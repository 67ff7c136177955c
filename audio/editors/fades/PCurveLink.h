#pragma once

// The two curves of a crossfade kept as one preset: member 0 the left
// (falling) curve, member 1 the right (rising) curve.

#include "program/PMultiPreset.h"

class MInterpolator;

class PCurveLink : public PMultiPreset {
    TARVEX_CLASS(PCurveLink)

    static constexpr int leftMember { 0 };
    static constexpr int rightMember { 1 };

    PCurveLink() = default;
    // Takes over the caller's references to both curves.
    PCurveLink(MInterpolator* left, MInterpolator* right);
    PCurveLink(const PCurveLink& other) = default;

    CmObject* clone() const override { return new PCurveLink(*this); }

    MInterpolator* getLeftCurve() const;
    MInterpolator* getRightCurve() const;
    MInterpolator* getCurve(int member) const;
};
