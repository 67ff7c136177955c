#pragma once

// The iterator of the linked lists: the list and its current node.

#include "collect/CmChainList.h"
#include "collect/CmIterator.h"

template <class Chain>
class CmChainIterator : public CmIterator {
public:
    using Node = typename Chain::NodeType;

    explicit CmChainIterator(const CmChainList<Chain>* list) : list(list), node(list->chain.getHead()) { }

    bool isDone() const override { return node == nullptr; }
    CmObject* next() override {
        CmObject* element = current();
        if (node) node = Chain::following(node);
        return element;
    }
    // A singly linked list finds the node before by a walk from its head.
    CmObject* previous() override {
        CmObject* element = current();
        if (node) node = list->chain.preceding(node);
        return element;
    }
    CmObject* current() const override { return node ? CmChainList<Chain>::elementOf(node) : nullptr; }
    void goFirst() override { node = list->chain.getHead(); }
    void goLast() override { node = list->chain.getTail(); }

private:
    const CmChainList<Chain>* list { nullptr };
    Node* node { nullptr };
};
