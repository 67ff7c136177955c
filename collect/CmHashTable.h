#pragma once

// A fixed number of buckets, each a short chain, the bucket chosen by the
// element's hash. The table never changes its bucket count by itself: its users
// size it at construction or call rehash.

#include "collect/CmContainer.h"
#include "collect/CmSingleChain.h"

class CmHashTableIterator;

class CmHashTable : public CmContainer {
    TARVEX_CLASS(CmHashTable)

    static constexpr int defaultBucketCount = 10;

    // A count below 1 gives a table without buckets, which refuses every insertion.
    explicit CmHashTable(int bucketCount = defaultBucketCount);
    // The source's bucket count, then its mode and elements (clones in mode owns).
    CmHashTable(const CmHashTable& other);
    // As many buckets as the source has elements, then its mode and elements.
    explicit CmHashTable(const CmContainer* source);
    CmHashTable& operator=(const CmHashTable& other);
    ~CmHashTable() override;

    CmObject* clone() const override;

    // The capacity is the bucket count; the count is the number of elements.
    int getCount() const override { return elementCount; }
    bool isEmpty() const override { return elementCount == 0; }
    // Appends to the element's bucket; no test for duplicates.
    bool add(CmObject* element) override;
    bool removeAt(const CmIterator* iterator) override;
    // The first element of the probe's bucket equal to the probe.
    bool removeObject(const CmObject* probe) override;
    bool removeAtIndex(int index) override;
    // Keeps the buckets.
    void removeAll() override;
    // The first element of the probe's bucket equal to the probe, or null.
    CmObject* find(const CmObject* probe) const override;
    bool containsEqual(const CmObject* probe) const override { return find(probe) != nullptr; }
    std::unique_ptr<CmIterator> createIterator() const override;

    // Nothing when the same; else empties, takes the source's bucket count, then addAll.
    void assign(const CmContainer* other);
    // Moves every element, in iteration order, into a new array of buckets (a count
    // below 1 becomes 1). False, nothing changed, when the array cannot be allocated.
    bool rehash(int bucketCount);

private:
    friend class CmHashTableIterator;
    struct Bucket {
        int count { 0 };
        CmSingleChain<CmSingleLink> chain {};
    };

    // The element's bucket; a hash outside 0..count-1 is folded into it.
    int bucketOf(const CmObject* element) const;
    void setBuckets(Bucket* newBuckets, int count);
    CmSingleLink* firstEqualLink(const CmObject* probe) const;
    // Unlinks a link of the bucket and answers its element, unreleased.
    CmObject* unlink(int bucket, CmSingleLink* link);

    int elementCount { 0 };
    Bucket* buckets { nullptr };  // size entries
};
