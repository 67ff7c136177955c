#pragma once

// Pointers to events (not owned) kept in stacking order: by the event's
// vertical value, then its priority, then its start; events equal in all
// three keep the order of adding. Accessors never answer an invalid address:
// outside the range they answer a read-only null entry.

#include <cstdint>
#include <memory>

class MEvent;

class MEventArray {
public:
    class Iterator;

    static constexpr std::int32_t defaultGrowStep { 10 };

    // Empty, no slots, grows by the default step.
    MEventArray() = default;
    // A grow step of 0 makes an array that never grows past its capacity.
    MEventArray(std::int32_t capacity, std::int32_t growStep);
    MEventArray(const MEventArray&) = delete;
    MEventArray& operator=(const MEventArray&) = delete;
    ~MEventArray();

    // A new empty array with the default grow step.
    std::unique_ptr<MEventArray> clone() const;

    std::int32_t count() const { return size; }
    std::int32_t getCapacity() const { return capacity; }
    bool isEmpty() const { return size == 0; }

    // Inserts after the elements equal to the event; false when full and
    // unable to grow (the array is then unchanged).
    bool add(MEvent* event);
    // The first element equal to the iterator's current one.
    bool removeCurrent(const Iterator& iterator);
    // The first element equal to the event (same keys, not only the same event).
    bool removeValue(const MEvent* event);
    bool removeAt(std::int32_t index);
    // Keeps the slots.
    void removeAll() { size = 0; }

    MEvent* const* at(std::int32_t index) const;
    // The first of the elements equal to the event, or the null entry.
    MEvent* const* find(const MEvent* event) const;
    bool contains(const MEvent* event) const;
    std::int32_t occurrences(const MEvent* event) const;
    std::unique_ptr<Iterator> createIterator() const;

    // 0 empties the array and frees its slots; fewer slots than elements cut
    // the tail. False (unchanged) for a negative number or when out of memory.
    bool setCapacity(std::int32_t slots);
    // Where add would put the event.
    std::int32_t findInsertIndex(const MEvent* event) const;
    // Stores the event at an index found by findInsertIndex, moving the
    // later ones up; false outside 0..count or when full and unable to grow.
    bool insertAt(std::int32_t index, MEvent* event);

    // The stacking order and the array's equality.
    static bool comesBefore(const MEvent* a, const MEvent* b);
    static bool isEqual(const MEvent* a, const MEvent* b);

private:
    // A hit of the binary search, or -1.
    std::int32_t search(const MEvent* event) const;
    bool makeRoom();

    MEvent* const sentinel { nullptr };
    std::int32_t capacity { 0 };
    std::int32_t growStep { defaultGrowStep };
    std::int32_t size { 0 };
    std::unique_ptr<MEvent* []> elements {};
};

// An index walking an array; positions outside the array answer the null entry.
class MEventArray::Iterator {
public:
    explicit Iterator(const MEventArray* array) : array(array) { }

    bool atEnd() const { return index < 0 || index >= array->count(); }
    // The current element, then one on.
    MEvent* const* next() { return array->at(index++); }
    // The current element, then one back.
    MEvent* const* previous() { return array->at(index--); }
    MEvent* const* current() const { return array->at(index); }
    void first() { index = 0; }
    void last() { index = array->count() - 1; }

private:
    const MEventArray* array { nullptr };  // not owned
    std::int32_t index { 0 };
};
