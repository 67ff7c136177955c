#pragma once

// Abstract base of the containers of plain values (not objects, no class
// record): the container interface for ValueItems, with an all-zero null item
// that positional access and searches answer when they find nothing.

#include "collect/ValueItem.h"

#include <memory>

class ValueIterator;

class ValueCollection {
public:
    ValueCollection() = default;
    ValueCollection(const ValueCollection&) = delete;
    ValueCollection& operator=(const ValueCollection&) = delete;
    virtual ~ValueCollection() = default;

    virtual std::unique_ptr<ValueCollection> createEmpty() const = 0;
    virtual int getCapacity() const { return capacity; }
    virtual int getCount() const = 0;
    virtual bool isEmpty() const = 0;
    virtual bool append(ValueItem item) = 0;
    virtual bool removeAt(const ValueIterator* iterator) = 0;
    virtual bool removeValue(ValueItem item) = 0;
    virtual bool removeAtIndex(int index) = 0;
    virtual void removeAll() = 0;
    // Items are answered in place; the null item when there is none.
    virtual ValueItem* at(int index) const;
    virtual ValueItem* find(ValueItem item) const;
    virtual bool contains(ValueItem item) const;
    virtual int occurrencesOf(ValueItem item) const;
    virtual std::unique_ptr<ValueIterator> createIterator() const = 0;

    ValueItem* getNullItem() const { return nullItem.get(); }

protected:
    int capacity { 0 };

private:
    std::unique_ptr<ValueItem> nullItem { std::make_unique<ValueItem>() };
};
