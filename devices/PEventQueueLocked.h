#pragma once

// An event queue filled on one thread (the writer: insert, removeAll) and
// drained on another (the reader: takeRamp, typically the engine) without
// either side ever waiting. Each operation enters a busy guard; one that finds
// the queue busy gives up at once: an insert is refused (the writer keeps its
// event, to retry or drop), a ramp is not handed out, a clear waits for the
// next operation. Only these three operations may be used while both threads run.
//
// The reader neither allocates nor frees: events it is done with are parked
// and released by the writer's next operation.

#include "devices/PEventQueue.h"

#include <atomic>
#include <cstdint>

class PParamEvent;

class PEventQueueLocked : public PEventQueue {
    TARVEX_CLASS(PEventQueueLocked)

    PEventQueueLocked() = default;
    PEventQueueLocked(const PEventQueueLocked& other) : PEventQueue(other) { }
    PEventQueueLocked& operator=(const PEventQueueLocked&) = delete;
    ~PEventQueueLocked() override;

    CmObject* clone() const override { return new PEventQueueLocked(*this); }

    // Writer side. Empties the queue now, or at the next operation when busy.
    void removeAll() override;
    // False when busy: the event was not queued and stays the caller's.
    bool insert(PEvent* event);

    // Reader side; the queue holds parameter events. One straight piece of the
    // first ramp due in the window [windowStart, windowEnd): the window narrows
    // to the piece, the values are the line's at its two ends, tag says whose.
    // The piece handed out is consumed from the event. False when busy or
    // when nothing is due in the window.
    bool takeRamp(double& windowStart, double& windowEnd, float& startValue, float& endValue, std::int32_t& tag);

    bool isClearPending() const { return clearPending.load(std::memory_order_acquire); }

private:
    // The busy guard of one operation: alone when nobody else was inside.
    class Entry {
    public:
        explicit Entry(std::atomic<std::int32_t>& busy) : busy(busy), alone(busy.fetch_add(1) == 0) { }
        ~Entry() { busy.fetch_sub(1); }
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;
        bool isAlone() const { return alone; }

    private:
        std::atomic<std::int32_t>& busy;
        bool alone { false };
    };

    // Inside the guard: a pending clear is carried out first.
    void clearIfPending();
    void parkAll();
    void parkFirst();
    // Writer side, inside the guard.
    void releaseParked();
    // The line of the first event clipped to the window; consumes it up to the window's end.
    static void cutPiece(PParamEvent* event, double& windowStart, double& windowEnd, float& startValue,
                         float& endValue);

    std::atomic<std::int32_t> busy { 0 };
    // Set by a clear that found the queue busy.
    std::atomic<bool> clearPending { false };
    // Events taken out on the reader side, waiting for the writer to release them.
    CmIDLinkedList parked;
};
