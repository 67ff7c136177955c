#pragma once

// A growable array of object pointers: slots 0..count-1 hold the elements, and a
// full array grows by its grow step (never, when the step is 0).

#include "collect/CmContainer.h"

class CmArray : public CmContainer {
    TARVEX_CLASS(CmArray)

    static constexpr int defaultGrowStep = 10;

    explicit CmArray(int capacity = 0, int growStep = defaultGrowStep);
    // The source's capacity and grow step, then its mode and elements (clones in mode owns).
    CmArray(const CmArray& other);
    // Exactly the source's count of slots, never growing.
    explicit CmArray(const CmContainer* source);
    CmArray& operator=(const CmArray& other);
    ~CmArray() override;

    CmObject* clone() const override;

    int getCapacity() const override { return size; }
    int getCount() const override { return count; }
    bool isEmpty() const override { return count == 0; }
    bool add(CmObject* element) override { return insertAt(count, element); }
    bool removeAt(const CmIterator* iterator) override;
    bool removeObject(const CmObject* element) override;
    bool removeAtIndex(int index) override;
    // Releases the elements per the mode and keeps the slots.
    void removeAll() override;
    CmObject* at(int index) const override { return index >= 0 && index < count ? slots[index] : nullptr; }
    CmObject* find(const CmObject* probe) const override { return at(indexOfEqual(probe)); }
    bool containsEqual(const CmObject* probe) const override { return indexOfEqual(probe) >= 0; }
    bool includes(const CmObject* element) const override { return indexOfIdentical(element) >= 0; }
    int occurrencesOf(const CmObject* probe) const override;
    std::unique_ptr<CmIterator> createIterator() const override;

    int getGrowStep() const { return growStep; }
    // Nothing when the same; else empties, takes the source's capacity and grow step, then addAll.
    void assign(const CmContainer* other);
    // 0 empties and frees the slots; else n slots, the elements from n on released per the mode.
    // False, nothing changed, when the slots cannot be allocated.
    bool setCapacity(int n);
    // Index 0..count; a full array grows by the grow step first.
    bool insertAt(int index, CmObject* element);
    bool replaceAt(int index, CmObject* element);
    int indexOfEqual(const CmObject* probe) const;
    int indexOfIdentical(const CmObject* element) const;
    int indexOfCurrent(const CmIterator* iterator) const;
    // Orders by the elements' compare; equal elements keep no promised order.
    void sort();

    // int32 grow step, then the common form. Reading makes room for the stored
    // count at once, so an array stored with grow step 0 reads back whole.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

private:
    int growStep { defaultGrowStep };
    int count { 0 };
    CmObject** slots { nullptr };  // size entries
};
