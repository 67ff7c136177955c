#pragma once

// The iterator of a CmHashTable: bucket by bucket, each bucket from its first element.

#include "collect/CmIterator.h"
#include "collect/CmSingleChain.h"

class CmHashTable;

class CmHashTableIterator : public CmIterator {
public:
    explicit CmHashTableIterator(const CmHashTable* table);

    bool isDone() const override { return link == nullptr; }
    CmObject* next() override;
    CmObject* previous() override;
    CmObject* current() const override { return link ? link->element : nullptr; }
    void goFirst() override;
    void goLast() override;

private:
    // The first link of the first non-empty bucket from `from` upwards.
    void seekForward(int from);
    // The last link of the last non-empty bucket from `from` downwards.
    void seekBackward(int from);

    const CmHashTable* table { nullptr };
    int bucket { 0 };
    CmSingleLink* link { nullptr };
};
