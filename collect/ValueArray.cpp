#include "collect/ValueArray.h"

#include "collect/ValueArrayIterator.h"

#include <algorithm>
#include <climits>
#include <new>

ValueArray::ValueArray(int capacity, int growStep) : growStep(growStep) {
    if (capacity > 0) setCapacity(capacity);
}

std::unique_ptr<ValueCollection> ValueArray::createEmpty() const {
    return std::make_unique<ValueArray>();
}

bool ValueArray::setCapacity(int n) {
    if (n < 0) return false;
    if (n == 0) {
        removeAll();
        items.reset();
        capacity = 0;
        return true;
    }
    std::unique_ptr<ValueItem[]> grown(new (std::nothrow) ValueItem[static_cast<std::size_t>(n)]);
    if (!grown) return false;
    count = std::min(count, n);
    std::copy_n(items.get(), count, grown.get());
    items = std::move(grown);
    capacity = n;
    return true;
}

bool ValueArray::append(ValueItem item) {
    if (count == capacity) {
        if (growStep <= 0 || capacity > INT_MAX - growStep || !setCapacity(capacity + growStep)) return false;
    }
    items[static_cast<std::size_t>(count++)] = item;
    return true;
}

bool ValueArray::removeAt(const ValueIterator* iterator) {
    return iterator != nullptr && !iterator->isDone() && removeValue(*iterator->current());
}

bool ValueArray::removeValue(ValueItem item) {
    return removeAtIndex(indexOf(item));
}

bool ValueArray::removeAtIndex(int index) {
    if (index < 0 || index >= count) return false;
    std::copy(items.get() + index + 1, items.get() + count, items.get() + index);
    --count;
    return true;
}

ValueItem* ValueArray::at(int index) const {
    return index >= 0 && index < count ? &items[static_cast<std::size_t>(index)] : getNullItem();
}

int ValueArray::occurrencesOf(ValueItem item) const {
    return static_cast<int>(std::count_if(items.get(), items.get() + count,
                                          [item](const ValueItem& stored) { return stored.matches(item); }));
}

std::unique_ptr<ValueIterator> ValueArray::createIterator() const {
    return std::make_unique<ValueArrayIterator>(this);
}

int ValueArray::indexOf(ValueItem item) const {
    for (int i = 0; i < count; ++i)
        if (items[static_cast<std::size_t>(i)].matches(item)) return i;
    return -1;
}
