#pragma once

// The two ends of a chain of nodes that each have a `next` field; the base of
// the singly and doubly linked chains, which do the splicing.

template <class Node>
class CmChainEnds {
public:
    using NodeType = Node;

    Node* getHead() const { return head; }
    Node* getTail() const { return tail; }
    static Node* following(const Node* node) { return node->next; }

    void clear() {
        head = nullptr;
        tail = nullptr;
    }

protected:
    Node* head { nullptr };
    Node* tail { nullptr };
};
