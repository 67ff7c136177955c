#pragma once

// The splicing of a doubly linked chain of nodes that each have `next` and
// `previous` fields: head, tail and the link and unlink steps the lists share.
// It counts nothing and owns no node.

#include "collect/CmChainEnds.h"

class CmObject;

template <class Node>
class CmDoubleChain : public CmChainEnds<Node> {
    using CmChainEnds<Node>::head;
    using CmChainEnds<Node>::tail;

public:
    static constexpr bool doublyLinked = true;

    void linkFirst(Node* node) {
        node->previous = nullptr;
        node->next = head;
        if (head)
            head->previous = node;
        else
            tail = node;
        head = node;
    }

    void linkLast(Node* node) {
        node->next = nullptr;
        node->previous = tail;
        if (tail)
            tail->next = node;
        else
            head = node;
        tail = node;
    }

    // Links node after existing; a null existing links it first.
    void linkAfter(Node* existing, Node* node) {
        if (existing == nullptr) return linkFirst(node);
        if (existing == tail) return linkLast(node);
        node->previous = existing;
        node->next = existing->next;
        existing->next->previous = node;
        existing->next = node;
    }

    void linkBefore(Node* existing, Node* node) { linkAfter(existing->previous, node); }

    // Unlinks a node of this chain; the node keeps its own link fields.
    void unlink(Node* node) {
        if (node->previous)
            node->previous->next = node->next;
        else
            head = node->next;
        if (node->next)
            node->next->previous = node->previous;
        else
            tail = node->previous;
    }

    // Puts node in the place of old, which keeps its own link fields.
    void replace(Node* old, Node* node) {
        node->previous = old->previous;
        node->next = old->next;
        if (old->previous)
            old->previous->next = node;
        else
            head = node;
        if (old->next)
            old->next->previous = node;
        else
            tail = node;
    }

    static Node* preceding(const Node* node) { return node->previous; }
};

// The node of a chain that holds an element rather than being one.
struct CmDoubleLink {
    CmDoubleLink* next { nullptr };
    CmDoubleLink* previous { nullptr };
    CmObject* element { nullptr };
};
