#pragma once

// A hardware MIDI output of an interface: the program sends MIDI into it, so
// it is an input port of the interface device. Its output queue sends items
// due now at once, keeps the others until processDue finds them due, and adds
// the note-offs of notes with a length (PMidiOutputQueue). Its driver port is
// open exactly while the socket is active and connected.

#include "midi/PMidiInput.h"
#include "midi/PMidiOutputQueue.h"
#include "midi/PMidiSender.h"

#include <atomic>

class PMidiEvent;

class PMidiOutSocket : public PMidiInput, private PMidiSender {
    TARVEX_CLASS(PMidiOutSocket)

    static constexpr double nothingPending { PMidiOutputQueue::nothingPending };

    PMidiOutSocket() = default;
    PMidiOutSocket(PDevice* device, const char* name) : PMidiInput(device, name) { }
    // Clears the studio's default MIDI output when it is this socket.
    ~PMidiOutSocket() override;

    // The driver port; the base only keeps the state.
    virtual bool open();
    virtual bool close();
    // Sends now (negative start) or queues a clone; the caller keeps its item.
    virtual void queueOrSend(PMidiEvent* item) { queue.queueOrSend(item); }
    // Hands one item to the driver; called under the queue lock.
    void send(PMidiEvent* /*item*/) override { }
    void flush() override { }
    // The queue's operations (PMidiOutputQueue).
    virtual double processDue(double time) { return queue.processDue(time); }
    virtual void flushNoteOffs() { queue.flushNoteOffs(); }
    virtual void removeQueued(const void* source) { queue.removeQueued(source); }

    // Opens the driver port when connected; the last send time starts at 0.
    bool activate() override;
    bool deactivate() override;
    bool connect(PPort* output) override;
    bool attach(PPort* output) override;
    bool disconnect(PPort* output) override;
    bool detach(PPort* output) override;
    bool disconnectAll() override;
    // An item arrives (PMidiOutputQueue::push); true.
    bool pushData(CmObject* item) override;

    bool isOpen() const { return opened.load(std::memory_order_acquire); }
    bool isActive() const { return active.load(std::memory_order_acquire); }
    double getLastSentTime() const { return queue.getLastSentTime(); }
    int getQueuedCount() const { return queue.getCount(); }

private:
    void openWhenConnected();
    void closeWhenUnconnected();

    std::atomic<bool> opened { false };
    std::atomic<bool> active { false };
    PMidiOutputQueue queue { *this };
};
