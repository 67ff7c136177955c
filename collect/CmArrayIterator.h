#pragma once

// The iterator of a CmArray: the array and an index.

#include "collect/CmIterator.h"

class CmArray;

class CmArrayIterator : public CmIterator {
public:
    explicit CmArrayIterator(const CmArray* array) : array(array) { }

    bool isDone() const override;
    CmObject* next() override;
    CmObject* previous() override;
    CmObject* current() const override;
    void goFirst() override { index = 0; }
    void goLast() override;

private:
    const CmArray* array { nullptr };
    int index { 0 };
};
