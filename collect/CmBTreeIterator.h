#pragma once

// The in-order iterator of a CmBTree: the tree, a node and a key index.

#include "collect/CmBTree.h"
#include "collect/CmIterator.h"

class CmBTreeIterator : public CmIterator {
public:
    explicit CmBTreeIterator(const CmBTree* tree);

    bool isDone() const override { return position.node == nullptr; }
    CmObject* next() override;
    CmObject* previous() override;
    CmObject* current() const override;
    void goFirst() override { position = tree->firstPosition(); }
    void goLast() override { position = tree->lastPosition(); }

private:
    friend class CmBTree;

    const CmBTree* tree { nullptr };
    CmBTree::Position position {};
};
