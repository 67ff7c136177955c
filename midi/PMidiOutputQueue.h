#pragma once

// The schedule of one MIDI output: items due now are sent at once, the others
// wait ordered by start (equal starts in push order), each note-on with a
// length adds its note-off, and processDue sends what has come due. One lock
// serialises the queue and every send; producers on any thread, the output
// thread and the GUI thread share it. Items are never copied but cloned from
// the pool, and the queue holds one reference to each.

#include "collect/FLock.h"
#include "devices/PEventQueue.h"

#include <atomic>
#include <limits>

class PMidiEvent;
class PMidiSender;

class PMidiOutputQueue {
public:
    // What processDue answers when nothing is queued: later than any time.
    static constexpr double nothingPending { std::numeric_limits<double>::infinity() };
    // Note-offs sent early by a flush go out this long after the last item sent.
    static constexpr double flushDelay { 0.1 };

    // The sender outlives the queue.
    explicit PMidiOutputQueue(PMidiSender& sender) : sender(sender) { }
    // Releases what is still queued, unsent.
    ~PMidiOutputQueue();
    PMidiOutputQueue(const PMidiOutputQueue&) = delete;
    PMidiOutputQueue& operator=(const PMidiOutputQueue&) = delete;

    // An item arrives: All Notes Off due now flushes the note-offs first; the
    // item is sent or queued (a clone), with the note-off of a placed note-on
    // that sounds and has a length. The caller keeps its item.
    void push(PMidiEvent* item);
    // Under the lock: a negative start sends now, any other queues a clone.
    void queueOrSend(PMidiEvent* item);
    // Sends every item that starts strictly before the time; answers the start
    // of the first item left, or nothingPending. Takes no lock when empty.
    double processDue(double time);
    // Sends every queued note-off at once (stamped lastSentTime + 0.1) and drops
    // the rest, with what the sender handed on ahead and has not sent yet.
    void flushNoteOffs();
    // Drops the items of one producer (every item for none), sending its note-offs at once.
    void removeQueued(const void* source);
    // Forgets the last send (a new activation).
    void resetLastSentTime();

    double getLastSentTime() const;
    int getCount() const { return count.load(std::memory_order_acquire); }

private:
    void queueNoteOff(const PMidiEvent* noteOn);
    // Under the lock.
    void insert(PMidiEvent* item);
    PMidiEvent* take(PMidiEvent* item);
    void sendFlushedNoteOff(PMidiEvent* item, double time);

    PMidiSender& sender;
    mutable FLock lock;
    PEventQueue queue;
    // The queue's size, readable without the lock.
    std::atomic<int> count { 0 };
    double lastSentTime { 0.0 };
};
