#pragma once

// The timed parameter changes queued for one operator: one writer (whoever schedules) and
// one reader (processing), so the indices are atomics and nothing is allocated in between.

#include <atomic>
#include <cstdint>
#include <memory>

class PParamEvent;

class AParamEventRing {
public:
    static constexpr int defaultCapacity { 2000 };

    // A change of one parameter from a start value to an end value between two times (s).
    struct Point {
        double start { 0 };
        double length { 0 };
        std::int32_t tag { 0 };
        float startValue { 0 };
        float endValue { 0 };
    };

    // Empties the ring and makes room for capacity points (not while processing runs).
    void reallocate(int capacity);
    // False when the ring is full (the point is dropped) or has no room at all.
    bool push(const PParamEvent& event);
    bool push(const Point& point);
    // The oldest point, when it starts no later than time; taken out of the ring.
    bool popDue(double time, Point& point);
    void clear();
    int getCapacity() const { return capacity; }
    bool empty() const {
        return readIndex.load(std::memory_order_acquire) == writeIndex.load(std::memory_order_acquire);
    }

private:
    std::unique_ptr<Point[]> points;
    int capacity { 0 };
    std::atomic<int> writeIndex { 0 };
    std::atomic<int> readIndex { 0 };
};
