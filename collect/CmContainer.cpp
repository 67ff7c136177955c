#include "collect/CmContainer.h"

#include "collect/CmIterator.h"
#include "collect/CmLinkedList.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

#include <new>
#include <ostream>

TARVEX_DEFINE_CLASS_NO_FACTORY(CmContainer, FShared, 0)

namespace {

constexpr std::int64_t smallestReference = 4;  // a null or back-reference: one int32

bool isMode(std::int16_t stored) {
    return stored == static_cast<std::int16_t>(CmContainer::Ownership::none) ||
           stored == static_cast<std::int16_t>(CmContainer::Ownership::owns) ||
           stored == static_cast<std::int16_t>(CmContainer::Ownership::shares);
}

// A container with nothing to walk may give no iterator at all (a view without subviews, a
// range that collects no objects): the walks here take that for no elements.

// The first element, walking forward (or backward from the last), for which test answers true.
template <class Test>
CmObject* firstMatch(const CmContainer& container, Test test, bool backward = false) {
    auto iterator = container.createIterator();
    if (!iterator) return nullptr;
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
    while (iterator && !iterator->isDone()) {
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
    for (int i = 0; iterator && i <= index; ++i) element = iterator->next();
    return element;
}

CmObject* CmContainer::find(const CmObject* probe) const {
    if (probe == nullptr) return nullptr;
    return firstMatch(*this, [probe](CmObject* element) { return element->isEqual(probe); });
}

bool CmContainer::containsEqual(const CmObject* probe) const {
    return find(probe) != nullptr;
}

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
    while (iterator && !iterator->isDone()) {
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
    return firstMatch(
        *this, [test, userValue](CmObject* element) { return test(element, userValue); }, true);
}

CmObject* CmContainer::detectLastMember(MemberTest test, void* userValue) const {
    return firstMatch(
        *this, [test, userValue](CmObject* element) { return (element->*test)(userValue); }, true);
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
    while (iterator && !iterator->isDone()) iterator->next()->printOn(out);
}

bool CmContainer::writeMode(FStream* stream) const {
    return stream->writeInt16(static_cast<std::int16_t>(ownership));
}

bool CmContainer::readMode(FStream* stream) {
    std::int16_t stored = 0;
    if (!stream->readInt16(stored) || !isMode(stored)) return false;
    ownership = static_cast<Ownership>(stored);
    return true;
}

bool CmContainer::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    if (!writeMode(stream) || !stream->writeInt32(getCount())) return false;
    for (auto iterator = createIterator(); iterator && !iterator->isDone();)
        if (!archive->writeObject(iterator->next(), true)) return false;
    return true;
}

bool CmContainer::readFrom(FArchive* archive) {
    ownership = Ownership::none;
    Ownership mode = Ownership::none;
    std::int32_t count = 0;
    return readModeAndCount(archive, mode, count) && readElements(archive, mode, count);
}

bool CmContainer::readModeAndCount(FArchive* archive, Ownership& mode, std::int32_t& count) {
    FStream* stream = archive->getStream();
    std::int16_t stored = 0;
    if (!stream->readInt16(stored) || !isMode(stored) || !stream->readInt32(count)) return false;
    mode = static_cast<Ownership>(stored);
    const std::int64_t available = stream->remaining();
    return count < 1 || (available >= 0 && count <= available / smallestReference);
}

// A failed read lets go of the elements read so far: no owner will see them.
bool CmContainer::readElements(FArchive* archive, Ownership mode, std::int32_t count) {
    ownership = Ownership::none;
    for (std::int32_t i = 0; i < count; ++i) {
        CmObject* element = archive->readObject("CmObject", true);
        if (element == nullptr) {
            handOverReadReferences([](CmObject* reference, void*) { FArchive::discardRead(reference); }, nullptr);
            ownership = mode;
            return false;
        }
        if (!add(element)) FArchive::discardRead(element);
    }
    ownership = mode;
    return true;
}

void CmContainer::handOverReadReferences(Taker take, void* userValue) {
    for (auto iterator = createIterator(); iterator && !iterator->isDone();) take(iterator->next(), userValue);
    const Ownership mode = ownership;
    ownership = Ownership::none;
    removeAll();
    ownership = mode;
}
