#pragma once

// An owner's counted hold on a shared curve, through which the owner hears
// every change of that curve. The owner is not counted; clearing it for a
// while keeps the curve held but lets the owner's own edits pass unheard.

#include "collect/CmObject.h"

class MInterpolator;

class MCurveModelLink : public CmObject {
public:
    MCurveModelLink() = default;
    // Stops listening and releases the curve.
    ~MCurveModelLink() override;
    MCurveModelLink(const MCurveModelLink&) = delete;
    MCurveModelLink& operator=(const MCurveModelLink&) = delete;

    // Holds curve (retained; null lets go) for owner.
    void assign(MInterpolator* curve, CmObject* owner);
    // Retains the new curve and releases the old; nothing when it is the current one.
    void setCurve(MInterpolator* curve);
    void setOwner(CmObject* newOwner) { owner = newOwner; }
    CmObject* getOwner() const { return owner; }
    MInterpolator* getCurve() const { return curve; }

    // Passes the curve's changes on to the owner.
    void update(CmObject* sender, FChangeMessage message) override;

private:
    MInterpolator* curve { nullptr };
    CmObject* owner { nullptr };
};
