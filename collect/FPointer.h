#pragma once

// One pointer carried where an object is expected, ordered by its value so that
// pointers can be kept in sorted containers. Equality and hash stay those of the
// object itself: two FPointers of one value compare as 0 but are not equal.

#include "collect/CmObject.h"

class FPointer : public CmObject {
    TARVEX_CLASS(FPointer)

    explicit FPointer(void* value = nullptr) : value(value) { }

    CmObject* clone() const override;
    // 0 for the same value, 1 when the other's value is smaller (as unsigned), else -1.
    int compare(const CmObject* other) const override;

    void* getValue() const { return value; }

private:
    void* value { nullptr };
};
