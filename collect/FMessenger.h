#pragma once

// Queues messages for objects from any thread and delivers them, in posting
// order, on the thread that dispatches (the user-interface thread); keeps the
// receivers known by name.

#include "collect/CmBTreeDictionary.h"
#include "collect/CmQueue.h"
#include "collect/FLock.h"

#include <atomic>

class CmAssociation;
class FMessage;

class FMessenger : public CmObject {
    TARVEX_CLASS(FMessenger)

    static constexpr int receiverOrder = 3;

    // Wakes the thread that dispatches, so that a message posted from another
    // thread does not wait for its next event. Called after every post.
    using WakeUp = void (*)(void* context);

    FMessenger();
    FMessenger(const FMessenger&) = delete;
    FMessenger& operator=(const FMessenger&) = delete;
    // Releases the messages still queued without delivering them.
    ~FMessenger() override;

    // The messenger, from load to program end; null once it is gone.
    static FMessenger* getGlobal();

    // Takes over the caller's reference to the message. The receiver is not
    // retained: it removes its pending messages before it goes.
    void post(CmObject* receiver, FMessage* message);
    bool isPending(const CmObject* receiver);
    // The receiver's queued messages, only those with the filter's id when a
    // filter is given. Called from a handler, it also drops those the running
    // dispatch has not delivered yet.
    void removePending(const CmObject* receiver, const FMessage* filter);
    // Delivers what was queued before it started; messages posted meanwhile
    // wait for the next dispatch.
    void dispatch();
    void skipNextDispatch() { skipNext = true; }
    // Returns the previous setting.
    bool setSuspended(bool flag) { return suspended.exchange(flag); }
    bool isSuspended() const { return suspended; }
    void setWakeUp(WakeUp function, void* context);
    // At the program's end: the queue is dropped undelivered and later posts
    // are released at once, until reopen.
    void close();
    void reopen() { closed = false; }
    bool isClosed() const { return closed; }

    // A name may stand for one receiver at a time.
    bool registerReceiver(const char* name, CmObject* receiver);
    bool unregisterReceiver(const char* name);
    // The named receiver's answer to the message now; 0 when none has the name.
    // The caller keeps its reference.
    int sendTo(const char* name, FMessage* message);
    // Posts to the named receiver; without one the message is released.
    void postTo(const char* name, FMessage* message);

    CmObject* clone() const override { return nullptr; }

private:
    // The entries one dispatch took from the queue and has not delivered yet.
    struct Round {
        CmQueue entries;
        Round* outer { nullptr };
    };

    static void discard(CmAssociation* entry);
    static void removeMatching(CmQueue& entries, const CmObject* receiver, const FMessage* filter);
    CmObject* receiverNamed(const char* name);
    CmAssociation* takeFromRound(Round& round);

    CmBTreeDictionary receivers { receiverOrder };
    FLock queueLock;
    // Set under queueLock by each post, cleared under it only by a dispatch that found the
    // queue empty: false means nothing is queued.
    std::atomic<bool> mayHoldEntries { false };
    // Taken before queueLock, never after it.
    FLock dispatchLock;
    CmQueue queue;
    std::atomic<bool> skipNext { false };
    std::atomic<bool> suspended { false };
    std::atomic<bool> closed { false };
    Round* rounds { nullptr };
    WakeUp wakeUp { nullptr };
    void* wakeUpContext { nullptr };
};
