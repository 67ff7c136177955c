#include "collect/CmContainer.h"

#include "collect/CmIterator.h"
#include "collect/CmLinkedList.h"
#include "collect/FClass.h"

#include <new>
#include <ostream>

TARVEX_DEFINE_CLASS_NO_FACTORY(CmContainer, FShared, 0)

namespace {

// The first element, walking forward (or backward from the last), for which test answers true.
template <class Test>
CmObject* firstMatch(const CmContainer& container, Test test, bool backward = false) {
    auto iterator = container.createIterator();
    if (backward) iterator->goLast();
    while (!iterator->isDone()) {
        CmObject* element = backward ? iterator->previous() : iterator->next();
        if (test(element)) return element;
    }
    return nullptr;
}

template <class Test>
CmLinkedList* allMatches(const CmContainer& container, Test test) {
    auto* list = new (std::nothrow) CmLinkedList;
    if (list == nullptr) return nullptr;
    auto iterator = container.createIterator();
    while (!iterator->isDone()) {
        CmObject* element = iterator->next();
        if (test(element)) list->append(element);
    }
    return list;
}

}  // namespace

CmObject* CmContainer::at(int index) const {
    if (index < 0 || index >= getCount()) return nullptr;
    auto iterator = createIterator();
    CmObject* element = nullptr;
    for (int i = 0; i <= index; ++i) element = iterator->next();
    return element;
}

CmObject* CmContainer::find(const CmObject* probe) const {
    if (probe == nullptr) return nullptr;
    return firstMatch(*this, [probe](CmObject* element) { return element->isEqual(probe); });
}

bool CmContainer::containsEqual(const CmObject* probe) const { return find(probe) != nullptr; }

bool CmContainer::includes(const CmObject* element) const {
    if (element == nullptr) return false;
    return firstMatch(*this, [element](CmObject* stored) { return stored == element; }) != nullptr;
}

int CmContainer::occurrencesOf(const CmObject* probe) const {
    if (probe == nullptr) return 0;
    int count = 0;
    firstMatch(*this, [probe, &count](CmObject* element) {
        if (element->isEqual(probe)) ++count;
        return false;
    });
    return count;
}

int CmContainer::indexOf(const CmObject* probe) const {
    if (probe == nullptr) return -1;
    int index = 0;
    const CmObject* found = firstMatch(*this, [probe, &index](CmObject* element) {
        if (element->isEqual(probe)) return true;
        ++index;
        return false;
    });
    return found ? index : -1;
}

void CmContainer::addAll(const CmContainer* other) {
    if (other == nullptr || other == this) return;
    ownership = other->ownership;
    addAllFrom(other);
}

void CmContainer::addAllFrom(const CmContainer* other) {
    if (other == nullptr || other == this) return;
    auto iterator = other->createIterator();
    while (!iterator->isDone()) {
        CmObject* element = iterator->next();
        CmObject* added = copyForAdd(element);
        // A copy made here that the container refuses would otherwise be lost.
        if (added && !add(added) && added != element) added->release();
    }
}

CmObject* CmContainer::copyForAdd(CmObject* element) const {
    return ownership == Ownership::owns ? element->clone() : element;
}

void CmContainer::forEach(Test test, void* userValue) const {
    firstMatch(*this, [test, userValue](CmObject* element) { return !test(element, userValue); });
}

void CmContainer::forEachMember(MemberTest test, void* userValue) const {
    firstMatch(*this, [test, userValue](CmObject* element) { return !(element->*test)(userValue); });
}

CmObject* CmContainer::detect(Test test, void* userValue) const {
    return firstMatch(*this, [test, userValue](CmObject* element) { return test(element, userValue); });
}

CmObject* CmContainer::detectMember(MemberTest test, void* userValue) const {
    return firstMatch(*this, [test, userValue](CmObject* element) { return (element->*test)(userValue); });
}

CmObject* CmContainer::detectLast(Test test, void* userValue) const {
    return firstMatch(*this, [test, userValue](CmObject* element) { return test(element, userValue); }, true);
}

CmObject* CmContainer::detectLastMember(MemberTest test, void* userValue) const {
    return firstMatch(*this, [test, userValue](CmObject* element) { return (element->*test)(userValue); }, true);
}

CmLinkedList* CmContainer::select(Test test, void* userValue) const {
    return allMatches(*this, [test, userValue](CmObject* element) { return test(element, userValue); });
}

CmLinkedList* CmContainer::selectMember(MemberTest test, void* userValue) const {
    return allMatches(*this, [test, userValue](CmObject* element) { return (element->*test)(userValue); });
}

CmLinkedList* CmContainer::collectEqual(const CmObject* probe) const {
    return allMatches(*this, [probe](CmObject* element) { return element->isEqual(probe); });
}

void CmContainer::printOn(std::ostream& out) const {
    out << getClassName() << " contains -\n";
    auto iterator = createIterator();
    while (!iterator->isDone()) iterator->next()->printOn(out);
}
