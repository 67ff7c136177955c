#include "audio/MEventArray.h"

#include "engine/MEvent.h"
#include "timeedit/MEventDrawOrder.h"

#include <algorithm>
#include <limits>
#include <new>

MEventArray::MEventArray(std::int32_t capacity, std::int32_t growStep) : growStep(std::max(growStep, 0)) {
    setCapacity(capacity);
}

MEventArray::~MEventArray() = default;

std::unique_ptr<MEventArray> MEventArray::clone() const {
    return std::make_unique<MEventArray>();
}

bool MEventArray::comesBefore(const MEvent* a, const MEvent* b) {
    return MEventDrawOrder::isBelow(a, b);
}

bool MEventArray::isEqual(const MEvent* a, const MEvent* b) {
    return a->getVertical() == b->getVertical() && a->getPriority() == b->getPriority() &&
           a->getStart() == b->getStart();
}

MEvent* const* MEventArray::at(std::int32_t index) const {
    if (index < 0 || index >= size) return &sentinel;
    return &elements[index];
}

std::int32_t MEventArray::search(const MEvent* event) const {
    std::int32_t low = 0;
    std::int32_t high = size - 1;
    while (high >= low) {
        const std::int32_t middle = low + (high - low) / 2;
        if (isEqual(elements[middle], event)) return middle;
        if (comesBefore(event, elements[middle])) {
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    return -1;
}

// After every element equal to the event; in-order arrivals cost one
// comparison with the last element.
std::int32_t MEventArray::findInsertIndex(const MEvent* event) const {
    if (size == 0 || comesBefore(event, elements[0])) return 0;
    if (!comesBefore(event, elements[size - 1])) return size;
    // The last element comes after the event, so the answer lies in 1..size-1.
    std::int32_t low = 0;
    std::int32_t high = size - 1;
    while (low < high) {
        const std::int32_t middle = low + (high - low) / 2;
        if (comesBefore(event, elements[middle])) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

MEvent* const* MEventArray::find(const MEvent* event) const {
    std::int32_t index = search(event);
    if (index < 0) return &sentinel;
    while (index > 0 && isEqual(elements[index - 1], event)) --index;
    return &elements[index];
}

bool MEventArray::contains(const MEvent* event) const {
    return search(event) >= 0;
}

std::int32_t MEventArray::occurrences(const MEvent* event) const {
    return static_cast<std::int32_t>(
        std::count_if(elements.get(), elements.get() + size, [event](const MEvent* e) { return isEqual(e, event); }));
}

bool MEventArray::setCapacity(std::int32_t slots) {
    if (slots < 0) return false;
    if (slots == 0) {
        elements.reset();
        capacity = 0;
        size = 0;
        return true;
    }
    std::unique_ptr<MEvent*[]> block(new (std::nothrow) MEvent*[static_cast<std::size_t>(slots)]());
    if (!block) return false;
    size = std::min(size, slots);
    std::copy(elements.get(), elements.get() + size, block.get());
    elements = std::move(block);
    capacity = slots;
    return true;
}

bool MEventArray::makeRoom() {
    if (size < capacity) return true;
    if (growStep <= 0 || capacity > std::numeric_limits<std::int32_t>::max() - growStep) return false;
    return setCapacity(capacity + growStep);
}

bool MEventArray::insertAt(std::int32_t index, MEvent* event) {
    if (index < 0 || index > size || !makeRoom()) return false;
    std::copy_backward(elements.get() + index, elements.get() + size, elements.get() + size + 1);
    elements[index] = event;
    ++size;
    return true;
}

bool MEventArray::add(MEvent* event) {
    if (!makeRoom()) return false;
    return insertAt(findInsertIndex(event), event);
}

bool MEventArray::removeAt(std::int32_t index) {
    if (index < 0 || index >= size) return false;
    std::copy(elements.get() + index + 1, elements.get() + size, elements.get() + index);
    --size;
    return true;
}

bool MEventArray::removeValue(const MEvent* event) {
    for (std::int32_t index = 0; index < size; ++index) {
        if (isEqual(elements[index], event)) return removeAt(index);
    }
    return false;
}

bool MEventArray::removeCurrent(const Iterator& iterator) {
    const MEvent* current = *iterator.current();
    return current != nullptr && removeValue(current);
}

std::unique_ptr<MEventArray::Iterator> MEventArray::createIterator() const {
    return std::make_unique<Iterator>(this);
}
