#pragma once

// The operations the four linked lists share, over a chain of link nodes that
// hold the elements (CmSingleLink, CmDoubleLink) or of elements that are their
// own links (CmILink, CmIDLink). The element count is the container's size field.

#include "collect/CmContainer.h"

#include <cstdint>
#include <type_traits>

template <class Chain>
class CmChainIterator;

template <class Chain>
class CmChainList : public CmContainer {
public:
    using Node = typename Chain::NodeType;
    // Intrusive lists take only their own link kind as elements.
    static constexpr bool intrusive = std::is_base_of_v<CmObject, Node>;
    using Element = std::conditional_t<intrusive, Node, CmObject>;

    ~CmChainList() override;

    bool add(CmObject* element) override;
    bool removeAt(const CmIterator* iterator) override;
    // Link lists remove the very element; intrusive lists only when containsEqual answers true for it.
    bool removeObject(const CmObject* element) override;
    bool removeAtIndex(int index) override;
    // Intrusive elements of a list in mode none keep their old link fields.
    void removeAll() override;
    CmObject* at(int index) const override;
    // Intrusive lists answer null, false and 0 here for subclasses to replace.
    CmObject* find(const CmObject* probe) const override;
    bool containsEqual(const CmObject* probe) const override;
    int occurrencesOf(const CmObject* probe) const override;
    bool includes(const CmObject* element) const override;
    std::unique_ptr<CmIterator> createIterator() const override;

    bool append(Element* element);
    bool prepend(Element* element);
    // Puts the element in place of the one at the index, which is released per the mode.
    bool replaceAt(int index, Element* element);
    // Next to the iterator's current element (found by identity).
    bool insertAfterCurrent(const CmIterator* iterator, Element* element);
    bool insertBeforeCurrent(const CmIterator* iterator, Element* element);
    // Unlink the head or tail and hand the container's reference to the caller.
    Element* removeFirst();
    Element* removeLast();
    // Unlinks the very element and releases it per the mode; an intrusive element's
    // links are cleared. The doubly linked intrusive list takes the element's links
    // on trust: it must be in this list.
    bool remove(const Element* element);
    int indexOfEqual(const CmObject* probe) const;
    int indexOfCurrent(const CmIterator* iterator) const;
    // Nothing when other is this list; else removeAll, then addAll.
    void assign(const CmContainer* other);

    static CmObject* elementOf(const Node* node) {
        if constexpr (intrusive)
            return const_cast<Node*>(node);
        else
            return node->element;
    }

protected:
    friend class CmChainIterator<Chain>;

    CmChainList() = default;
    CmChainList(const CmChainList& other) : CmContainer(other) { }

    // The element goes before the one at the index; index = count appends only when mayAppend.
    bool insertAtIndex(int index, Element* element, bool mayAppend);
    // After the stored elements its compare ranks at or below it.
    bool insertSorted(Element* element);
    bool insertAfterEqual(const CmObject* probe, Element* element);
    bool insertBeforeEqual(const CmObject* probe, Element* element);
    Element* findEqual(const CmObject* probe) const;
    bool containsEqualLink(const CmObject* probe) const { return findEqual(probe) != nullptr; }
    int occurrencesOfEqual(const CmObject* probe) const;
    bool removeIfEqualPresent(const Element* element);
    // The first node after `existing` (null: at the head) for a new element.
    bool linkAfter(Node* existing, Element* element);

    // Counts every change to the chain, so that a subclass keeping a side index
    // can tell whether a change went past it.
    std::uint64_t getRevision() const { return revision; }

    Chain chain {};

private:
    // Links of removed elements, kept for the next insertions up to a bound, so that a
    // list used as a queue allocates nothing once it has reached its usual length.
    static constexpr int spareLimit = 256;

    std::uint64_t revision { 0 };
    Node* spareLinks { nullptr };
    int spareCount { 0 };

    static Element* toElement(const CmObject* object);
    Node* nodeAt(int index) const;
    Node* nodeOf(const CmObject* element) const;
    Node* firstEqualNode(const CmObject* probe) const;
    // A link node holding element, a kept one when there is one; null when none can be had.
    Node* newLink(CmObject* element);
    // Keeps a link node that no longer holds an element, or frees it past the bound.
    void dropLink(Node* node);
    void freeSpareLinks();
    // Unlinks, frees a link node and answers the element it held.
    Element* unlinkNode(Node* node);
    // The same for a removal, after which an intrusive element is unlinked for good.
    Element* takeOut(Node* node);
};
