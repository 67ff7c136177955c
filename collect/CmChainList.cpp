#include "collect/CmChainList.h"

#include "collect/CmChainIterator.h"
#include "collect/CmDoubleChain.h"
#include "collect/CmIDLink.h"
#include "collect/CmILink.h"
#include "collect/CmSingleChain.h"
// The lists declare these instantiations extern; an extern declaration must come
// before the definitions at the end, whatever else shares the translation unit.
#include "collect/CmDLinkedList.h"
#include "collect/CmIDLinkedList.h"
#include "collect/CmILinkedList.h"
#include "collect/CmLinkedList.h"

#include <new>

template <class Chain>
CmChainList<Chain>::~CmChainList() {
    removeAll();
    freeSpareLinks();
}

// Intrusive elements are their own links: only lists of link nodes keep spares.
template <class Chain>
typename CmChainList<Chain>::Node* CmChainList<Chain>::newLink(CmObject* element) {
    if constexpr (intrusive) {
        return toElement(element);
    } else {
        Node* node = spareLinks;
        if (node != nullptr) {
            spareLinks = Chain::following(node);
            --spareCount;
            *node = Node {};
        } else {
            node = new (std::nothrow) Node;
            if (node == nullptr) return nullptr;
        }
        node->element = element;
        return node;
    }
}

template <class Chain>
void CmChainList<Chain>::dropLink(Node* node) {
    if constexpr (!intrusive) {
        if (spareCount >= spareLimit) {
            delete node;
            return;
        }
        node->next = spareLinks;
        spareLinks = node;
        ++spareCount;
    }
}

template <class Chain>
void CmChainList<Chain>::freeSpareLinks() {
    if constexpr (!intrusive) {
        while (Node* node = spareLinks) {
            spareLinks = Chain::following(node);
            delete node;
        }
        spareCount = 0;
    }
}

template <class Chain>
typename CmChainList<Chain>::Element* CmChainList<Chain>::toElement(const CmObject* object) {
    if constexpr (intrusive)
        return dynamic_cast<Element*>(const_cast<CmObject*>(object));
    else
        return const_cast<CmObject*>(object);
}

template <class Chain>
bool CmChainList<Chain>::add(CmObject* element) {
    return append(toElement(element));
}

template <class Chain>
bool CmChainList<Chain>::removeAt(const CmIterator* iterator) {
    if (iterator == nullptr) return false;
    const Element* element = toElement(iterator->current());
    return element != nullptr && remove(element);
}

template <class Chain>
bool CmChainList<Chain>::removeObject(const CmObject* element) {
    if constexpr (intrusive) {
        if (!containsEqual(element)) return false;
    }
    const Element* stored = toElement(element);
    return stored != nullptr && remove(stored);
}

template <class Chain>
bool CmChainList<Chain>::removeAtIndex(int index) {
    Node* node = nodeAt(index);
    if (node == nullptr) return false;
    releaseIfOwner(takeOut(node));
    return true;
}

template <class Chain>
void CmChainList<Chain>::removeAll() {
    // Emptied first, so that what a release sets off finds a consistent list.
    Node* node = chain.getHead();
    chain.clear();
    size = 0;
    ++revision;
    while (node) {
        Node* next = Chain::following(node);
        CmObject* element = elementOf(node);
        if constexpr (!intrusive) dropLink(node);
        releaseIfOwner(element);
        node = next;
    }
}

template <class Chain>
CmObject* CmChainList<Chain>::at(int index) const {
    const Node* node = nodeAt(index);
    return node ? elementOf(node) : nullptr;
}

template <class Chain>
CmObject* CmChainList<Chain>::find(const CmObject* probe) const {
    if constexpr (intrusive)
        return nullptr;
    else
        return findEqual(probe);
}

template <class Chain>
bool CmChainList<Chain>::containsEqual(const CmObject* probe) const {
    if constexpr (intrusive)
        return false;
    else
        return findEqual(probe) != nullptr;
}

template <class Chain>
int CmChainList<Chain>::occurrencesOf(const CmObject* probe) const {
    if constexpr (intrusive)
        return 0;
    else
        return occurrencesOfEqual(probe);
}

template <class Chain>
bool CmChainList<Chain>::includes(const CmObject* element) const {
    return element != nullptr && nodeOf(element) != nullptr;
}

template <class Chain>
std::unique_ptr<CmIterator> CmChainList<Chain>::createIterator() const {
    return std::make_unique<CmChainIterator<Chain>>(this);
}

template <class Chain>
bool CmChainList<Chain>::linkAfter(Node* existing, Element* element) {
    if (element == nullptr) return false;
    Node* node;
    if constexpr (intrusive) {
        node = element;
    } else {
        node = newLink(element);
        if (node == nullptr) return false;
    }
    chain.linkAfter(existing, node);
    ++size;
    ++revision;
    retainIfSharing(element);
    return true;
}

template <class Chain>
bool CmChainList<Chain>::append(Element* element) {
    return linkAfter(chain.getTail(), element);
}

template <class Chain>
bool CmChainList<Chain>::prepend(Element* element) {
    return linkAfter(nullptr, element);
}

template <class Chain>
bool CmChainList<Chain>::insertAtIndex(int index, Element* element, bool mayAppend) {
    const int last = mayAppend ? size : size - 1;
    if (element == nullptr || index < 0 || index > last) return false;
    return linkAfter(index == 0 ? nullptr : nodeAt(index - 1), element);
}

template <class Chain>
bool CmChainList<Chain>::insertSorted(Element* element) {
    if (element == nullptr) return false;
    Node* head = chain.getHead();
    if (head == nullptr || element->compare(elementOf(chain.getTail())) >= 0) return append(element);
    if (element->compare(elementOf(head)) <= 0) return prepend(element);
    // Between head and tail: after every stored element it does not rank below.
    Node* before = head;
    for (Node* next = Chain::following(before); next && element->compare(elementOf(next)) >= 0;
         next = Chain::following(next))
        before = next;
    return linkAfter(before, element);
}

template <class Chain>
bool CmChainList<Chain>::replaceAt(int index, Element* element) {
    Node* node = nodeAt(index);
    if (element == nullptr || node == nullptr) return false;
    Element* old = static_cast<Element*>(elementOf(node));
    if (old == element) return true;
    if constexpr (intrusive) {
        chain.replace(node, element);
        ++revision;
        old->clearLinks();
    } else {
        node->element = element;
    }
    retainIfSharing(element);
    releaseIfOwner(old);
    return true;
}

template <class Chain>
bool CmChainList<Chain>::insertAfterEqual(const CmObject* probe, Element* element) {
    Node* node = firstEqualNode(probe);
    return node != nullptr && linkAfter(node, element);
}

template <class Chain>
bool CmChainList<Chain>::insertBeforeEqual(const CmObject* probe, Element* element) {
    Node* node = firstEqualNode(probe);
    return node != nullptr && linkAfter(chain.preceding(node), element);
}

template <class Chain>
bool CmChainList<Chain>::insertAfterCurrent(const CmIterator* iterator, Element* element) {
    Node* node = iterator ? nodeOf(iterator->current()) : nullptr;
    return node != nullptr && linkAfter(node, element);
}

template <class Chain>
bool CmChainList<Chain>::insertBeforeCurrent(const CmIterator* iterator, Element* element) {
    Node* node = iterator ? nodeOf(iterator->current()) : nullptr;
    return node != nullptr && linkAfter(chain.preceding(node), element);
}

template <class Chain>
typename CmChainList<Chain>::Element* CmChainList<Chain>::unlinkNode(Node* node) {
    chain.unlink(node);
    --size;
    ++revision;
    Element* element = static_cast<Element*>(elementOf(node));
    if constexpr (!intrusive) dropLink(node);
    return element;
}

template <class Chain>
typename CmChainList<Chain>::Element* CmChainList<Chain>::takeOut(Node* node) {
    Element* element = unlinkNode(node);
    if constexpr (intrusive) element->clearLinks();
    return element;
}

template <class Chain>
typename CmChainList<Chain>::Element* CmChainList<Chain>::removeFirst() {
    Node* head = chain.getHead();
    return head ? unlinkNode(head) : nullptr;
}

template <class Chain>
typename CmChainList<Chain>::Element* CmChainList<Chain>::removeLast() {
    Node* tail = chain.getTail();
    return tail ? unlinkNode(tail) : nullptr;
}

template <class Chain>
bool CmChainList<Chain>::remove(const Element* element) {
    if (element == nullptr) return false;
    Node* node;
    if constexpr (intrusive && Chain::doublyLinked) {
        node = const_cast<Element*>(element);
        const bool linked = (node == chain.getHead() || node->getPrevious() != nullptr) &&
                            (node == chain.getTail() || node->getNext() != nullptr);
        if (size == 0 || !linked) return false;
    } else {
        node = nodeOf(element);
        if (node == nullptr) return false;
    }
    releaseIfOwner(takeOut(node));
    return true;
}

template <class Chain>
int CmChainList<Chain>::indexOfEqual(const CmObject* probe) const {
    if (probe == nullptr) return -1;
    int index = 0;
    for (const Node* node = chain.getHead(); node; node = Chain::following(node), ++index)
        if (elementOf(node)->isEqual(probe)) return index;
    return -1;
}

template <class Chain>
int CmChainList<Chain>::indexOfCurrent(const CmIterator* iterator) const {
    const CmObject* element = iterator ? iterator->current() : nullptr;
    if (element == nullptr) return -1;
    int index = 0;
    for (const Node* node = chain.getHead(); node; node = Chain::following(node), ++index)
        if (elementOf(node) == element) return index;
    return -1;
}

template <class Chain>
void CmChainList<Chain>::assign(const CmContainer* other) {
    if (other == this) return;
    removeAll();
    addAll(other);
}

template <class Chain>
typename CmChainList<Chain>::Element* CmChainList<Chain>::findEqual(const CmObject* probe) const {
    const Node* node = firstEqualNode(probe);
    return node ? static_cast<Element*>(elementOf(node)) : nullptr;
}

template <class Chain>
int CmChainList<Chain>::occurrencesOfEqual(const CmObject* probe) const {
    if (probe == nullptr) return 0;
    int count = 0;
    for (const Node* node = chain.getHead(); node; node = Chain::following(node))
        if (elementOf(node)->isEqual(probe)) ++count;
    return count;
}

template <class Chain>
bool CmChainList<Chain>::removeIfEqualPresent(const Element* element) {
    return element != nullptr && findEqual(element) != nullptr && remove(element);
}

template <class Chain>
typename CmChainList<Chain>::Node* CmChainList<Chain>::nodeAt(int index) const {
    if (index < 0 || index >= size) return nullptr;
    Node* node = chain.getHead();
    while (index-- > 0) node = Chain::following(node);
    return node;
}

template <class Chain>
typename CmChainList<Chain>::Node* CmChainList<Chain>::nodeOf(const CmObject* element) const {
    if (element == nullptr) return nullptr;
    Node* node = chain.getHead();
    while (node && elementOf(node) != element) node = Chain::following(node);
    return node;
}

template <class Chain>
typename CmChainList<Chain>::Node* CmChainList<Chain>::firstEqualNode(const CmObject* probe) const {
    if (probe == nullptr) return nullptr;
    Node* node = chain.getHead();
    while (node && !elementOf(node)->isEqual(probe)) node = Chain::following(node);
    return node;
}

template class CmChainList<CmSingleChain<CmSingleLink>>;
template class CmChainList<CmDoubleChain<CmDoubleLink>>;
template class CmChainList<CmSingleChain<CmILink>>;
template class CmChainList<CmDoubleChain<CmIDLink>>;
