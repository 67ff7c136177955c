#pragma once

// A hardware MIDI output of an interface: the program sends MIDI into it, so
// it is an input port of the interface device. Items due now are sent at
// once; the others wait in a queue ordered by start (equal starts in push
// order), each note-on with a length adds its note-off, and processDue sends
// what has come due. The queue lock serialises the queue and every send.
// Its driver port is open exactly while the socket is active and connected.

#include "collect/FLock.h"
#include "devices/PEventQueue.h"
#include "midi/PMidiInput.h"

#include <atomic>
#include <limits>

class PMidiEvent;

class PMidiOutSocket : public PMidiInput {
    TARVEX_CLASS(PMidiOutSocket)

    // What processDue answers when nothing is queued: later than any time.
    static constexpr double nothingPending { std::numeric_limits<double>::infinity() };
    // Note-offs sent early by a flush go out this long after the last item sent.
    static constexpr double flushDelay { 0.1 };

    PMidiOutSocket() = default;
    PMidiOutSocket(PDevice* device, const char* name) : PMidiInput(device, name) { }
    // Clears the studio's default MIDI output when it is this socket.
    ~PMidiOutSocket() override;

    // The driver port; the base only keeps the state.
    virtual bool open();
    virtual bool close();
    // Sends now (negative start) or queues a clone; the caller keeps its item.
    virtual void queueOrSend(PMidiEvent* item);
    // Hands one item to the driver; called under the queue lock.
    virtual void send(PMidiEvent* /*item*/) { }
    virtual void flush() { }
    // Sends every queued item that starts strictly before the time; answers
    // the start of the first item left, or nothingPending.
    virtual double processDue(double time);
    // Sends every queued note-off at once (stamped lastSentTime + 0.1) and
    // drops everything else.
    virtual void flushNoteOffs();
    // Drops the queued items of one producer (every item for none), sending
    // its note-offs at once.
    virtual void removeQueued(const void* source);

    // Opens the driver port when connected; lastSentTime starts at 0.
    bool activate() override;
    bool deactivate() override;
    bool connect(PPort* output) override;
    bool attach(PPort* output) override;
    bool disconnect(PPort* output) override;
    bool detach(PPort* output) override;
    bool disconnectAll() override;
    // An item arrives: All Notes Off due now flushes the note-offs first; the
    // item is sent or queued, with the note-off of a note-on that has a length.
    bool pushData(CmObject* item) override;

    bool isOpen() const { return opened.load(std::memory_order_acquire); }
    bool isActive() const { return active.load(std::memory_order_acquire); }
    double getLastSentTime() const;
    int getQueuedCount() const { return queuedCount.load(std::memory_order_acquire); }

private:
    void openWhenConnected();
    void closeWhenUnconnected();
    void queueNoteOff(const PMidiEvent* noteOn);
    // Under the queue lock.
    void insertQueued(PMidiEvent* item);
    PMidiEvent* takeQueued(PMidiEvent* item);
    void sendFlushedNoteOff(PMidiEvent* item, double time);

    std::atomic<bool> opened { false };
    std::atomic<bool> active { false };
    mutable FLock queueLock;
    PEventQueue queue;
    // The queue's size, readable without the lock (processDue's empty test).
    std::atomic<int> queuedCount { 0 };
    double lastSentTime { 0.0 };
};
