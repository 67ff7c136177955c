#pragma once

// The base of the global transport: the list of registered transport
// listeners, and a listener itself whose every event goes on to all of them
// in the order they registered. The same listener may register twice and
// then hears every event twice.
//
// Broadcasts hold the listener lock, which add and remove take too, so the
// list does not change under a broadcast; a listener may remove itself, or
// another, while it is notified (the lock is recursive). The start delay is
// gathered without that lock: it never waits for a broadcast.

#include "collect/CmObject.h"
#include "collect/FLock.h"
#include "transport/TTransportListener.h"

#include <list>
#include <mutex>

class TTime;

class TTransport : public CmObject, public TTransportListener {
    TARVEX_CLASS(TTransport)

    TTransport() = default;
    TTransport(const TTransport&) = delete;
    TTransport& operator=(const TTransport&) = delete;
    ~TTransport() override;

    CmObject* clone() const override { return nullptr; }

    // The transport position; 0.0 seconds in the base.
    virtual const TTime& getPosition() const;
    // Appends at the end of the list.
    virtual bool addListener(TTransportListener* listener);
    // Removes the first registration of the listener; nothing when it has none.
    virtual bool removeListener(TTransportListener* listener);
    int getListenerCount() const;

    // Broadcasts: each listener in list order; their answers are ignored.
    bool start() override;
    bool stop() override;
    bool locate(const TTime& position) override;
    bool prepareLocate(const TTime& position) override;
    bool locateDone() override;
    bool cycleJump() override;
    // Stores the mode, then broadcasts it.
    bool setPlayMode(std::int32_t mode) override;
    // The largest start delay of the listeners; 0.0 with none.
    double getStartDelay() override;

private:
    template <class Event>
    bool broadcast(Event event);
    // Drops the registrations removed during broadcasts, once none runs.
    void sweepRemoved();

    FLock lock;
    // Guards the list's links alone; never held while a listener runs.
    mutable std::mutex links;
    // A registration removed during a broadcast stays as null until the
    // broadcast ends, so the walk never steps onto a freed node.
    std::list<TTransportListener*> listeners;
    int broadcastDepth { 0 };
    bool removedDuringBroadcast { false };
};
