#pragma once

// The splicing of a singly linked chain of nodes that each have a `next` field:
// head, tail and the link and unlink steps the lists share. It counts nothing
// and owns no node.

#include "collect/CmChainEnds.h"

class CmObject;

template <class Node>
class CmSingleChain : public CmChainEnds<Node> {
    using CmChainEnds<Node>::head;
    using CmChainEnds<Node>::tail;

public:
    static constexpr bool doublyLinked = false;

    void linkFirst(Node* node) {
        node->next = head;
        head = node;
        if (tail == nullptr) tail = node;
    }

    void linkLast(Node* node) {
        node->next = nullptr;
        if (tail)
            tail->next = node;
        else
            head = node;
        tail = node;
    }

    // Links node after existing; a null existing links it first.
    void linkAfter(Node* existing, Node* node) {
        if (existing == nullptr) return linkFirst(node);
        node->next = existing->next;
        existing->next = node;
        if (tail == existing) tail = node;
    }

    void linkBefore(Node* existing, Node* node) { linkAfter(preceding(existing), node); }

    // Unlinks a node of this chain; the node keeps its own next field.
    void unlink(Node* node) {
        Node* before = preceding(node);
        if (before)
            before->next = node->next;
        else
            head = node->next;
        if (tail == node) tail = before;
    }

    // Puts node in the place of old, which keeps its own next field.
    void replace(Node* old, Node* node) {
        Node* before = preceding(old);
        node->next = old->next;
        if (before)
            before->next = node;
        else
            head = node;
        if (tail == old) tail = node;
    }

    // The node before a node of this chain; null for the head. A walk from the head.
    Node* preceding(const Node* node) const {
        if (node == head) return nullptr;
        Node* before = head;
        while (before && before->next != node) before = before->next;
        return before;
    }
};

// The node of a chain that holds an element rather than being one.
struct CmSingleLink {
    CmSingleLink* next { nullptr };
    CmObject* element { nullptr };
};
