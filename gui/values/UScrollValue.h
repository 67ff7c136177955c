#pragma once

// The integer value behind a scroll bar: the position, with the page size
// (the visible extent, the thumb's length) and the steps of the arrow and
// page requests.

#include "gui/values/UIntValue.h"

class UScrollValue : public UIntValue {
    TARVEX_CLASS(UScrollValue)

    // Value 0, range 0..0, page size -1, steps 0.
    UScrollValue() : UIntValue(0, 0) { }
    UScrollValue(const UScrollValue& other) = default;

    CmObject* clone() const override { return new UScrollValue(*this); }

    // Notifies when it differs.
    void setPageSize(int size);
    int getPageSize() const { return pageSize; }
    // Steps below 1 are stored as 1; no notification.
    void setSmallStep(int step) { smallStep = step < 1 ? 1 : step; }
    int getSmallStep() const { return smallStep; }
    void setLargeStep(int step) { largeStep = step < 1 ? 1 : step; }
    int getLargeStep() const { return largeStep; }

private:
    int pageSize { -1 };
    int smallStep { 0 };
    int largeStep { 0 };
};
