#include "devices/PEventQueue.h"

#include "collect/FClass.h"
#include "devices/PEvent.h"

#include <cassert>
#include <ostream>

TARVEX_DEFINE_CLASS(PEventQueue, CmIDLinkedList, 0)

PEventQueue::PEventQueue() {
    setOwnership(Ownership::shares);
}

PEventQueue::PEventQueue(const PEventQueue& other) : CmIDLinkedList() {
    assert(other.isEmpty());
    setOwnership(Ownership::shares);
}

void PEventQueue::printOn(std::ostream& out) const {
    out << getClassName() << " \n";
    for (const CmIDLink* link = getFirst(); link; link = link->getNext()) link->printOn(out);
}

bool PEventQueue::add(CmObject*) {
    return false;
}

bool PEventQueue::removeObject(const CmObject*) {
    return false;
}

bool PEventQueue::insertSorted(PEvent* event) {
    if (!event) return false;
    assert(!event->getNext() && !event->getPrevious());
    const double start = event->getStart();
    for (CmIDLink* link = getLast(); link; link = link->getPrevious()) {
        if (start >= static_cast<PEvent*>(link)->getStart()) return insertAfter(link, event);
    }
    return isEmpty() ? append(event) : insertBefore(getFirst(), event);
}

PEvent* PEventQueue::firstEvent() const {
    return static_cast<PEvent*>(getFirst());
}
