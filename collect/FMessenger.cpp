#include "collect/FMessenger.h"

#include "collect/CmAssociation.h"
#include "collect/CmIterator.h"
#include "collect/CmString.h"
#include "collect/FClass.h"
#include "collect/FGlobalInstance.h"
#include "collect/FMessage.h"

#include <new>

TARVEX_DEFINE_CLASS_NO_FACTORY(FMessenger, CmObject, 0)

namespace {

[[maybe_unused]] const FMessenger* const messengerAtLoad = FMessenger::getGlobal();

FMessage* messageOf(const CmAssociation* entry) {
    return static_cast<FMessage*>(entry->getValue());
}

}  // namespace

FMessenger::FMessenger() = default;

FMessenger::~FMessenger() {
    for (auto walk = receivers.createIterator(); !walk->isDone(); walk->next()) {
        static_cast<CmAssociation*>(walk->current())->getKey()->release();
    }
    receivers.removeAll();
    while (auto* entry = static_cast<CmAssociation*>(queue.get())) discard(entry);
}

FMessenger* FMessenger::getGlobal() {
    return FGlobalInstance<FMessenger>::get();
}

void FMessenger::close() {
    closed = true;
    FLockHolder holder(queueLock);
    while (auto* entry = static_cast<CmAssociation*>(queue.get())) discard(entry);
}

void FMessenger::post(CmObject* receiver, FMessage* message) {
    if (message == nullptr) return;
    if (closed) {
        message->release();
        return;
    }
    auto* entry = new (std::nothrow) CmAssociation(receiver, message);
    WakeUp wake = nullptr;
    void* context = nullptr;
    {
        FLockHolder holder(queueLock);
        if (entry == nullptr || !queue.put(entry)) {
            delete entry;
            message->release();
            return;
        }
        mayHoldEntries.store(true);
        wake = wakeUp;
        context = wakeUpContext;
    }
    if (wake != nullptr) wake(context);
}

bool FMessenger::isPending(const CmObject* receiver) {
    FLockHolder dispatching(dispatchLock);
    FLockHolder holder(queueLock);
    for (auto walk = queue.createIterator(); !walk->isDone(); walk->next()) {
        if (static_cast<CmAssociation*>(walk->current())->getKey() == receiver) return true;
    }
    return false;
}

// Holding dispatchLock, the only running dispatches are this thread's own
// (a handler removing messages): their undelivered entries go too, so that a
// receiver removing its messages before it is destroyed is never called after.
void FMessenger::removePending(const CmObject* receiver, const FMessage* filter) {
    FLockHolder dispatching(dispatchLock);
    FLockHolder holder(queueLock);
    removeMatching(queue, receiver, filter);
    for (Round* round = rounds; round != nullptr; round = round->outer)
        removeMatching(round->entries, receiver, filter);
}

void FMessenger::dispatch() {
    if (suspended) return;
    if (skipNext.exchange(false)) return;
    // Each turn of the loop dispatches, nearly always to find nothing: the flag tells without
    // the lock. A post sets it after its entry is in, and the wake-up it sends comes after.
    if (!mayHoldEntries.load()) return;
    {
        FLockHolder holder(queueLock);
        if (queue.isEmpty()) {
            mayHoldEntries.store(false);
            return;
        }
    }
    FLockHolder dispatching(dispatchLock);
    Round round;
    {
        FLockHolder holder(queueLock);
        while (CmObject* entry = queue.get()) round.entries.put(entry);
        round.outer = rounds;
        rounds = &round;
    }
    struct RoundEnd {
        FMessenger& messenger;
        Round& round;
        ~RoundEnd() {
            FLockHolder holder(messenger.queueLock);
            messenger.rounds = round.outer;
            while (auto* entry = static_cast<CmAssociation*>(round.entries.get())) discard(entry);
        }
    } roundEnd { *this, round };
    while (CmAssociation* entry = takeFromRound(round)) {
        struct Delivered {
            CmAssociation* entry;
            ~Delivered() { discard(entry); }
        } delivered { entry };
        if (CmObject* receiver = entry->getKey()) receiver->handleMessage(messageOf(entry));
    }
}

void FMessenger::setWakeUp(WakeUp function, void* context) {
    FLockHolder holder(queueLock);
    wakeUp = function;
    wakeUpContext = context;
}

bool FMessenger::registerReceiver(const char* name, CmObject* receiver) {
    if (name == nullptr || receiver == nullptr) return false;
    auto* key = new (std::nothrow) CmString(name);
    if (key == nullptr) return false;
    FLockHolder holder(queueLock);
    if (receivers.addKeyValue(key, receiver)) return true;
    key->release();
    return false;
}

bool FMessenger::unregisterReceiver(const char* name) {
    if (name == nullptr) return false;
    const CmString probe(name);
    FLockHolder holder(queueLock);
    CmObject* storedKey = receivers.find(&probe);
    if (storedKey == nullptr) return false;
    receivers.removeObject(&probe);
    storedKey->release();
    return true;
}

int FMessenger::sendTo(const char* name, FMessage* message) {
    CmObject* receiver = receiverNamed(name);
    return receiver ? receiver->handleMessage(message) : 0;
}

void FMessenger::postTo(const char* name, FMessage* message) {
    CmObject* receiver = receiverNamed(name);
    if (receiver != nullptr) {
        post(receiver, message);
    } else if (message != nullptr) {
        message->release();
    }
}

void FMessenger::discard(CmAssociation* entry) {
    messageOf(entry)->release();
    delete entry;
}

void FMessenger::removeMatching(CmQueue& entries, const CmObject* receiver, const FMessage* filter) {
    for (int left = entries.getCount(); left > 0; --left) {
        auto* entry = static_cast<CmAssociation*>(entries.get());
        if (entry->getKey() == receiver && (filter == nullptr || messageOf(entry)->getId() == filter->getId())) {
            discard(entry);
        } else {
            entries.put(entry);
        }
    }
}

CmObject* FMessenger::receiverNamed(const char* name) {
    if (name == nullptr) return nullptr;
    const CmString probe(name);
    FLockHolder holder(queueLock);
    return receivers.valueForKey(&probe);
}

CmAssociation* FMessenger::takeFromRound(Round& round) {
    FLockHolder holder(queueLock);
    return static_cast<CmAssociation*>(round.entries.get());
}
