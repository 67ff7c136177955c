#pragma once

// A B-tree of elements kept in the order of their compare, duplicates allowed
// (an element goes after those it compares equal to). Logarithmic insertion,
// lookup and removal; the class registry and the messenger's receivers are ones.

#include "collect/CmContainer.h"

class CmBTreeIterator;

class CmBTree : public CmContainer {
    TARVEX_CLASS(CmBTree)

    static constexpr int minimumOrder = 3;

    // A node holds at most order - 1 keys; an order below 3 becomes 3.
    explicit CmBTree(int order = minimumOrder);
    // The source's order, then its mode and elements (clones in mode owns).
    CmBTree(const CmBTree& other);
    // Order 3, then the source's mode and elements.
    explicit CmBTree(const CmContainer* source);
    CmBTree& operator=(const CmBTree& other);
    ~CmBTree() override;

    CmObject* clone() const override;
    // True when the nodes keep the tree's rules: key counts, parent links, leaves
    // at one depth, keys in order and the element count.
    bool isValid() const override;

    bool add(CmObject* element) override;
    bool removeAt(const CmIterator* iterator) override;
    // Removes one element the probe compares equal to: the first met from the root.
    bool removeObject(const CmObject* probe) override;
    bool removeAtIndex(int index) override;
    void removeAll() override;
    CmObject* at(int index) const override;
    // An element the probe compares equal to (the first met from the root), or null.
    CmObject* find(const CmObject* probe) const override;
    bool containsEqual(const CmObject* probe) const override { return find(probe) != nullptr; }
    int occurrencesOf(const CmObject* probe) const override;
    std::unique_ptr<CmIterator> createIterator() const override;

    int getOrder() const { return order; }
    // Nothing when the same; else empties, takes the source's order (3 for other kinds), addAll.
    void assign(const CmContainer* other);
    // Levels from the root down the first children; 0 when empty.
    int height() const;

private:
    friend class CmBTreeIterator;
    struct Node;
    struct Position {
        Node* node { nullptr };
        int index { 0 };
    };
    class SpareNodes;

    Node* newNode() const;
    void freeTree(Node* node) const;
    int minimumKeys() const { return (order - 1) / 2; }
    static int childIndex(const Node* node, const CmObject* element);
    static int positionInParent(const Node* node);

    void insertInNode(Node* node, int index, CmObject* key, Node* rightChild) const;
    Node* split(Node* node, SpareNodes& spares);
    CmObject* removePosition(Position position);
    void rebalance(Node* node);
    void mergeInto(Node* left, int separator, Node* right);

    Position locateEqual(const CmObject* probe) const;
    Position locateIdentical(const CmObject* element) const;
    template <class Visit>
    static bool visitEqualKeys(Node* node, const CmObject* probe, Visit& visit);
    bool checkNode(const Node* node, int depth, int& leafDepth, int& keys) const;

    // In-order steps shared with the iterator; a null node is past either end.
    Position firstPosition() const;
    Position lastPosition() const;
    static Position following(Position position);
    static CmObject* keyAt(Position position);
    static Position preceding(Position position);

    int order { minimumOrder };
    Node* root { nullptr };
};
