#pragma once

// Maps values; the base mapping is the identity.

#include "collect/CmObject.h"

class UTransform : public CmObject {
    TARVEX_CLASS(UTransform)

    CmObject* clone() const override;

    // Truncates toward zero, maps through transform and answers the result.
    virtual float transformFloat(float value) const;
    virtual int transform(int value) const { return value; }
};
