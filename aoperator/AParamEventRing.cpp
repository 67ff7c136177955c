#include "aoperator/AParamEventRing.h"

#include "devices/PParamEvent.h"

void AParamEventRing::reallocate(int newCapacity) {
    points = newCapacity > 0 ? std::make_unique<Point[]>(newCapacity) : nullptr;
    capacity = newCapacity > 0 ? newCapacity : 0;
    clear();
}

bool AParamEventRing::push(const PParamEvent& event) {
    return push(
        Point { event.getStart(), event.getLength(), event.getTag(), event.getStartValue(), event.getEndValue() });
}

bool AParamEventRing::push(const Point& point) {
    if (capacity == 0) return false;
    const int write = writeIndex.load(std::memory_order_relaxed);
    const int next = write + 1 == capacity ? 0 : write + 1;
    if (next == readIndex.load(std::memory_order_acquire)) return false;
    points[write] = point;
    writeIndex.store(next, std::memory_order_release);
    return true;
}

bool AParamEventRing::popDue(double time, Point& point) {
    const int read = readIndex.load(std::memory_order_relaxed);
    if (read == writeIndex.load(std::memory_order_acquire)) return false;
    if (points[read].start > time) return false;
    point = points[read];
    readIndex.store(read + 1 == capacity ? 0 : read + 1, std::memory_order_release);
    return true;
}

void AParamEventRing::clear() {
    writeIndex.store(0, std::memory_order_release);
    readIndex.store(0, std::memory_order_release);
}
