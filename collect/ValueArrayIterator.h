#pragma once

// The iterator of a ValueArray: the array and an index.

#include "collect/ValueIterator.h"

class ValueArray;

class ValueArrayIterator : public ValueIterator {
public:
    explicit ValueArrayIterator(const ValueArray* array) : array(array) { }

    bool isDone() const override;
    ValueItem* next() override;
    ValueItem* previous() override;
    ValueItem* current() const override;
    void goFirst() override { index = 0; }
    void goLast() override;

private:
    const ValueArray* array { nullptr };
    int index { 0 };
};
