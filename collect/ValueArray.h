#pragma once

// A growable array of ValueItems: a full array grows by its grow step (never,
// when the step is 0), and new items are zero.

#include "collect/ValueCollection.h"

class ValueArray : public ValueCollection {
public:
    static constexpr int defaultGrowStep = 10;

    explicit ValueArray(int capacity = 0, int growStep = defaultGrowStep);

    std::unique_ptr<ValueCollection> createEmpty() const override;
    int getCount() const override { return count; }
    bool isEmpty() const override { return count == 0; }
    bool append(ValueItem item) override;
    bool removeAt(const ValueIterator* iterator) override;
    bool removeValue(ValueItem item) override;
    bool removeAtIndex(int index) override;
    // Count 0; the items stay allocated.
    void removeAll() override { count = 0; }
    ValueItem* at(int index) const override;
    ValueItem* find(ValueItem item) const override { return at(indexOf(item)); }
    bool contains(ValueItem item) const override { return indexOf(item) >= 0; }
    int occurrencesOf(ValueItem item) const override;
    std::unique_ptr<ValueIterator> createIterator() const override;

    int getGrowStep() const { return growStep; }
    // 0 empties and frees the items; else n zero-filled items, the first count of them copied.
    bool setCapacity(int n);

private:
    int indexOf(ValueItem item) const;

    int growStep { defaultGrowStep };
    int count { 0 };
    std::unique_ptr<ValueItem[]> items {};
};
