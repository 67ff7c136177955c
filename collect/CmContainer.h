#pragma once

// Abstract base of every collection of framework objects: one interface, one rule
// of element lifetime (the ownership mode) and generic walks over an iterator.

#include "collect/FShared.h"

#include <cstdint>
#include <iosfwd>
#include <memory>

class CmIterator;
class CmLinkedList;
class FArchive;
class FStream;

class CmContainer : public FShared {
    TARVEX_CLASS(CmContainer)

    // Who holds the elements' references. none: the caller; owns: the container
    // adopts the reference it is given; shares: the container retains on insertion.
    // owns and shares release on removal, removeAll and destruction.
    enum class Ownership : std::int16_t { none = 0, owns = 1, shares = 2 };

    using Test = bool (*)(CmObject* element, void* userValue);
    using Taker = void (*)(CmObject* reference, void* userValue);
    using MemberTest = bool (CmObject::*)(void* userValue);

    CmContainer() = default;
    CmContainer& operator=(const CmContainer&) = delete;

    Ownership getOwnership() const { return ownership; }
    // Set by whoever creates the container, before elements go in.
    void setOwnership(Ownership mode) { ownership = mode; }
    void releaseIfOwner(CmObject* element) const {
        if (element && (ownership == Ownership::owns || ownership == Ownership::shares)) element->release();
    }
    void retainIfSharing(CmObject* element) const {
        if (element && ownership == Ownership::shares) element->retain();
    }

    virtual int getCapacity() const { return size; }
    virtual int getCount() const { return size; }
    virtual bool isEmpty() const { return size == 0; }

    // Insertions refuse null and answer false; removals answer false when the element is not there.
    virtual bool add(CmObject* element) = 0;
    virtual bool removeAt(const CmIterator* iterator) = 0;
    virtual bool removeObject(const CmObject* element) = 0;
    virtual bool removeAtIndex(int index) = 0;
    virtual void removeAll() = 0;

    // Queries ask the stored element: element->isEqual(probe).
    virtual CmObject* at(int index) const;
    virtual CmObject* find(const CmObject* probe) const;
    virtual bool containsEqual(const CmObject* probe) const;
    // True when the very pointer is stored.
    virtual bool includes(const CmObject* element) const;
    virtual int occurrencesOf(const CmObject* probe) const;
    // Position in iteration order of the first element equal to the probe, or -1.
    virtual int indexOf(const CmObject* probe) const;
    // A new iterator on the first element.
    virtual std::unique_ptr<CmIterator> createIterator() const = 0;
    // Takes the other container's ownership mode, then adds its elements (clones of
    // them when the mode is owns, so that an owner never shares with its source).
    virtual void addAll(const CmContainer* other);
    // The same walk, keeping this container's own mode.
    void addAllFrom(const CmContainer* other);

    // Calls the test on each element in order while it answers true.
    void forEach(Test test, void* userValue) const;
    void forEachMember(MemberTest test, void* userValue) const;
    // The first (or last) element the test answers true for, else null.
    CmObject* detect(Test test, void* userValue) const;
    CmObject* detectMember(MemberTest test, void* userValue) const;
    CmObject* detectLast(Test test, void* userValue) const;
    CmObject* detectLastMember(MemberTest test, void* userValue) const;
    // A new list (mode none, released by the caller) of the elements the test answers true for.
    CmLinkedList* select(Test test, void* userValue) const;
    CmLinkedList* selectMember(MemberTest test, void* userValue) const;
    CmLinkedList* collectEqual(const CmObject* probe) const;

    void printOn(std::ostream& out) const override;

    // The ownership mode as an int16 in the stream's byte order. Reading refuses
    // (false, mode unchanged) a value that names no mode.
    bool writeMode(FStream* stream) const;
    bool readMode(FStream* stream);

    // The stored form: int16 mode, int32 count, then each element in order as a
    // shared object. Reading adds with mode none, so the container keeps the
    // reference the archive hands over with each element, then takes the stored
    // mode. An element the container refuses is released.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;
    // Hands every reference that reading left with the container to take and
    // empties it, whatever its mode: the element references here, the keys and
    // values in a dictionary. For FArchive::discardRead.
    virtual void handOverReadReferences(Taker take, void* userValue);

protected:
    // A copy starts empty with mode none; the copying class fills it with addAll.
    CmContainer(const CmContainer& other) : FShared(other) { }

    // What addAll and addAllFrom add for an element of another container.
    virtual CmObject* copyForAdd(CmObject* element) const;

    // The stored mode and count. False for a mode that names none, or for a
    // count of more elements than the stream could hold (each takes at least an
    // int32), so that no reader sizes storage from a damaged count.
    static bool readModeAndCount(FArchive* archive, Ownership& mode, std::int32_t& count);
    // Reads count elements and adds them with mode none; the mode is set afterwards.
    bool readElements(FArchive* archive, Ownership mode, std::int32_t count);

    // Storage places: the element count of lists and trees, the slots of an array,
    // the buckets of a hash table.
    int size { 0 };

private:
    Ownership ownership { Ownership::none };
};
