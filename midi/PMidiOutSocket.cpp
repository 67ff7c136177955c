#include "midi/PMidiOutSocket.h"

#include "collect/FClass.h"
#include "devices/PStudio.h"
#include "midi/PMidiEvent.h"

TARVEX_DEFINE_CLASS(PMidiOutSocket, PMidiInput, 0)

PMidiOutSocket::~PMidiOutSocket() {
    PStudio* studio = PStudio::get();
    if (studio && studio->getDefaultOutputTarget() == this) studio->setDefaultOutputTarget(nullptr);
    FLockHolder hold(queueLock);
    queue.removeAll();
}

bool PMidiOutSocket::open() {
    opened.store(true, std::memory_order_release);
    return true;
}

bool PMidiOutSocket::close() {
    opened.store(false, std::memory_order_release);
    return true;
}

double PMidiOutSocket::getLastSentTime() const {
    FLockHolder hold(queueLock);
    return lastSentTime;
}

void PMidiOutSocket::openWhenConnected() {
    if (isActive() && !isOpen() && getConnectionCount() > 0) open();
}

void PMidiOutSocket::closeWhenUnconnected() {
    if (isOpen() && getConnectionCount() == 0) close();
}

bool PMidiOutSocket::activate() {
    if (isActive()) return true;
    PMidiInput::activate();
    if (getConnectionCount() > 0) open();
    {
        FLockHolder hold(queueLock);
        lastSentTime = 0.0;
    }
    active.store(true, std::memory_order_release);
    return true;
}

bool PMidiOutSocket::deactivate() {
    if (!isActive()) return true;
    PMidiInput::deactivate();
    if (isOpen()) close();
    active.store(false, std::memory_order_release);
    return true;
}

bool PMidiOutSocket::connect(PPort* output) {
    const bool done = PMidiInput::connect(output);
    openWhenConnected();
    return done;
}

bool PMidiOutSocket::attach(PPort* output) {
    const bool done = PMidiInput::attach(output);
    openWhenConnected();
    return done;
}

bool PMidiOutSocket::disconnect(PPort* output) {
    const bool done = PMidiInput::disconnect(output);
    closeWhenUnconnected();
    return done;
}

bool PMidiOutSocket::detach(PPort* output) {
    const bool done = PMidiInput::detach(output);
    closeWhenUnconnected();
    return done;
}

bool PMidiOutSocket::disconnectAll() {
    const bool done = PMidiInput::disconnectAll();
    closeWhenUnconnected();
    return done;
}

bool PMidiOutSocket::pushData(CmObject* object) {
    if (!object) return false;
    auto* item = static_cast<PMidiEvent*>(object);
    if (item->getStart() < 0.0 && item->getType() == PMidiEvent::controllerType &&
        item->getData1() == PMidiEvent::allNotesOffController)
        flushNoteOffs();
    FLockHolder hold(queueLock);
    FSharedHolder<PMidiEvent> kept(item);
    item->retain();
    queueOrSend(item);
    if (item->isNoteOn() && item->getData2() != 0 && item->getStart() > 0.0 && item->getLength() > 0.0)
        queueNoteOff(item);
    return true;
}

void PMidiOutSocket::queueOrSend(PMidiEvent* item) {
    if (item->getStart() < 0.0) {
        send(item);
        flush();
        return;
    }
    FSharedHolder<PMidiEvent> copy(static_cast<PMidiEvent*>(item->clone()));
    insertQueued(copy.get());
}

void PMidiOutSocket::queueNoteOff(const PMidiEvent* noteOn) {
    FSharedHolder<PMidiEvent> noteOff(static_cast<PMidiEvent*>(noteOn->clone()));
    noteOff->setType(PMidiEvent::noteOffType);
    noteOff->setData2(noteOn->getOffVelocity());
    noteOff->setStart(noteOn->getEnd());
    noteOff->setLength(0.0);
    insertQueued(noteOff.get());
}

void PMidiOutSocket::insertQueued(PMidiEvent* item) {
    if (queue.insertSorted(item)) queuedCount.fetch_add(1, std::memory_order_acq_rel);
}

PMidiEvent* PMidiOutSocket::takeQueued(PMidiEvent* item) {
    item->retain();
    queue.remove(item);
    queuedCount.fetch_sub(1, std::memory_order_acq_rel);
    return item;
}

double PMidiOutSocket::processDue(double time) {
    if (queuedCount.load(std::memory_order_acquire) == 0) return nothingPending;
    FLockHolder hold(queueLock);
    while (PEvent* first = queue.firstEvent()) {
        if (!(first->getStart() < time)) break;
        lastSentTime = first->getStart();
        FSharedHolder<PMidiEvent> item(takeQueued(static_cast<PMidiEvent*>(first)));
        send(item.get());
    }
    flush();
    const PEvent* next = queue.firstEvent();
    return next ? next->getStart() : nothingPending;
}

void PMidiOutSocket::sendFlushedNoteOff(PMidiEvent* item, double time) {
    item->setStart(time);
    send(item);
}

void PMidiOutSocket::flushNoteOffs() {
    FLockHolder hold(queueLock);
    const double time = lastSentTime + flushDelay;
    for (PEvent* event = queue.firstEvent(); event;) {
        auto* item = static_cast<PMidiEvent*>(event);
        event = static_cast<PEvent*>(event->getNext());
        if (!item->isNoteOff()) continue;
        FSharedHolder<PMidiEvent> noteOff(takeQueued(item));
        sendFlushedNoteOff(noteOff.get(), time);
    }
    flush();
    queue.removeAll();
    queuedCount.store(0, std::memory_order_release);
}

void PMidiOutSocket::removeQueued(const void* source) {
    FLockHolder hold(queueLock);
    const double time = lastSentTime + flushDelay;
    for (PEvent* event = queue.firstEvent(); event;) {
        auto* item = static_cast<PMidiEvent*>(event);
        event = static_cast<PEvent*>(event->getNext());
        if (source && item->getSource() != source) continue;
        FSharedHolder<PMidiEvent> taken(takeQueued(item));
        if (taken->isNoteOff()) sendFlushedNoteOff(taken.get(), time);
    }
    flush();
}
