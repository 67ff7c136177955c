#include "devices/PEventQueueLocked.h"

#include "collect/FClass.h"
#include "devices/PParamEvent.h"

#include <cassert>

TARVEX_DEFINE_CLASS(PEventQueueLocked, PEventQueue, 0)

PEventQueueLocked::~PEventQueueLocked() {
    releaseParked();
    PEventQueue::removeAll();
}

void PEventQueueLocked::removeAll() {
    const Entry entry(busy);
    if (!entry.isAlone()) {
        clearPending.store(true, std::memory_order_release);
        return;
    }
    clearPending.store(false, std::memory_order_release);
    parkAll();
    releaseParked();
}

bool PEventQueueLocked::insert(PEvent* event) {
    const Entry entry(busy);
    if (!entry.isAlone()) return false;
    clearIfPending();
    releaseParked();
    return insertSorted(event);
}

bool PEventQueueLocked::takeRamp(double& windowStart, double& windowEnd, float& startValue, float& endValue,
                                 std::int32_t& tag) {
    const Entry entry(busy);
    if (!entry.isAlone()) return false;
    clearIfPending();
    while (PEvent* first = firstEvent()) {
        if (!(first->getStart() < windowEnd)) return false;
        if (first->getEnd() <= windowStart) {
            parkFirst();
            continue;
        }
        assert(first->isKindOf("PParamEvent"));
        auto* event = static_cast<PParamEvent*>(first);
        tag = event->getTag();
        if (event->getEnd() <= event->getStart()) {
            startValue = endValue = event->getStartValue();
            parkFirst();
            return true;
        }
        cutPiece(event, windowStart, windowEnd, startValue, endValue);
        return true;
    }
    return false;
}

void PEventQueueLocked::cutPiece(PParamEvent* event, double& windowStart, double& windowEnd, float& startValue,
                                 float& endValue) {
    const double start = event->getStart();
    const double end = event->getEnd();
    const double from = event->getStartValue();
    const double slope = (event->getEndValue() - from) / (end - start);
    const double pieceStart = start < windowStart ? windowStart : start;
    const double pieceEnd = end <= windowEnd ? end : windowEnd;
    startValue = static_cast<float>(from + slope * (pieceStart - start));
    endValue = static_cast<float>(from + slope * (pieceEnd - start));
    windowStart = pieceStart;
    windowEnd = pieceEnd;
    event->setStart(pieceEnd);
    event->setLength(end - pieceEnd);
    event->setStartValue(endValue);
}

void PEventQueueLocked::clearIfPending() {
    if (clearPending.exchange(false, std::memory_order_acq_rel)) parkAll();
}

void PEventQueueLocked::parkAll() {
    while (!isEmpty()) parkFirst();
}

// The queue's reference goes with the event to the parked list, which takes it
// over without counting: nothing is released on this thread.
void PEventQueueLocked::parkFirst() {
    CmIDLink* first = removeFirst();
    first->clearLinks();
    parked.append(first);
}

void PEventQueueLocked::releaseParked() {
    while (CmIDLink* event = parked.removeFirst()) {
        event->clearLinks();
        event->release();
    }
}
