#include "midi/PMidiOutputQueue.h"

#include "collect/FSharedHolder.h"
#include "midi/PMidiEvent.h"
#include "midi/PMidiSender.h"

PMidiOutputQueue::~PMidiOutputQueue() {
    FLockHolder hold(lock);
    queue.removeAll();
}

double PMidiOutputQueue::getLastSentTime() const {
    FLockHolder hold(lock);
    return lastSentTime;
}

void PMidiOutputQueue::resetLastSentTime() {
    FLockHolder hold(lock);
    lastSentTime = 0.0;
}

void PMidiOutputQueue::push(PMidiEvent* item) {
    if (item->getStart() < 0.0 && item->getType() == PMidiEvent::controllerType &&
        item->getData1() == PMidiEvent::allNotesOffController)
        flushNoteOffs();
    FLockHolder hold(lock);
    item->retain();
    FSharedHolder<PMidiEvent> kept(item);
    queueOrSend(item);
    if (item->isNoteOn() && item->getData2() != 0 && item->getStart() > 0.0 && item->getLength() > 0.0)
        queueNoteOff(item);
}

void PMidiOutputQueue::queueOrSend(PMidiEvent* item) {
    FLockHolder hold(lock);
    if (item->getStart() < 0.0) {
        sender.send(item);
        sender.flush();
        return;
    }
    FSharedHolder<PMidiEvent> copy(static_cast<PMidiEvent*>(item->clone()));
    insert(copy.get());
}

void PMidiOutputQueue::queueNoteOff(const PMidiEvent* noteOn) {
    FSharedHolder<PMidiEvent> noteOff(static_cast<PMidiEvent*>(noteOn->clone()));
    noteOff->setType(PMidiEvent::noteOffType);
    noteOff->setData2(noteOn->getOffVelocity());
    noteOff->setStart(noteOn->getEnd());
    if (noteOn->getSongTime() >= 0.0) noteOff->setSongTime(noteOn->getSongTime() + noteOn->getLength());
    noteOff->setLength(0.0);
    insert(noteOff.get());
}

void PMidiOutputQueue::insert(PMidiEvent* item) {
    if (queue.insertSorted(item)) count.fetch_add(1, std::memory_order_acq_rel);
}

PMidiEvent* PMidiOutputQueue::take(PMidiEvent* item) {
    item->retain();
    queue.remove(item);
    count.fetch_sub(1, std::memory_order_acq_rel);
    return item;
}

double PMidiOutputQueue::processDue(double time) {
    if (count.load(std::memory_order_acquire) == 0) return nothingPending;
    FLockHolder hold(lock);
    while (PEvent* first = queue.firstEvent()) {
        if (!(first->getStart() < time)) break;
        lastSentTime = first->getStart();
        FSharedHolder<PMidiEvent> item(take(static_cast<PMidiEvent*>(first)));
        sender.send(item.get());
    }
    sender.flush();
    const PEvent* next = queue.firstEvent();
    return next ? next->getStart() : nothingPending;
}

void PMidiOutputQueue::sendFlushedNoteOff(PMidiEvent* item, double time) {
    item->setStart(time);
    item->setSongTime(-1.0);
    sender.send(item);
}

void PMidiOutputQueue::flushNoteOffs() {
    FLockHolder hold(lock);
    // Under the lock, so that nothing is handed on between the two.
    sender.dropAhead();
    const double time = lastSentTime + flushDelay;
    for (PEvent* event = queue.firstEvent(); event;) {
        auto* item = static_cast<PMidiEvent*>(event);
        event = static_cast<PEvent*>(event->getNext());
        if (!item->isNoteOff()) continue;
        FSharedHolder<PMidiEvent> noteOff(take(item));
        sendFlushedNoteOff(noteOff.get(), time);
    }
    sender.flush();
    queue.removeAll();
    count.store(0, std::memory_order_release);
}

void PMidiOutputQueue::removeQueued(const void* source) {
    FLockHolder hold(lock);
    const double time = lastSentTime + flushDelay;
    for (PEvent* event = queue.firstEvent(); event;) {
        auto* item = static_cast<PMidiEvent*>(event);
        event = static_cast<PEvent*>(event->getNext());
        if (source && item->getSource() != source) continue;
        FSharedHolder<PMidiEvent> taken(take(item));
        if (taken->isNoteOff()) sendFlushedNoteOff(taken.get(), time);
    }
    sender.flush();
}
