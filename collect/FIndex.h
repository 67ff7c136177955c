#pragma once

// One integer carried where an object is expected. Equality, order and hash are
// those of the object itself, not of the value.

#include "collect/CmObject.h"

class FIndex : public CmObject {
    TARVEX_CLASS(FIndex)

    explicit FIndex(int value = 0) : value(value) { }

    CmObject* clone() const override;

    int getValue() const { return value; }
    void setValue(int newValue) { value = newValue; }

private:
    int value { 0 };
};
