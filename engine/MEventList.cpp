#include "engine/MEventList.h"

#include "collect/CmIterator.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "engine/MEvent.h"

#include <memory>

TARVEX_DEFINE_CLASS(MEventList, CmIDLinkedList, 0)

MEventList::MEventList(const MEventList& other) : CmIDLinkedList() {
    setOwnership(other.getOwnership());
    appendClonesOf(other);
}

MEventList::MEventList(const CmContainer* source) {
    setOwnership(Ownership::owns);
    if (!source) return;
    const std::unique_ptr<CmIterator> iterator = source->createIterator();
    for (iterator->goFirst(); !iterator->isDone();) {
        CmObject* element = iterator->next();
        if (element && element->isKindOf("MEvent")) addEvent(static_cast<MEvent*>(element->clone()));
    }
}

MEventList& MEventList::operator=(const MEventList& other) {
    if (this == &other) return *this;
    setOwnership(Ownership::owns);
    removeAll();
    appendClonesOf(other);
    return *this;
}

MEventList::MEventList(MEventList&& other) noexcept {
    setOwnership(other.getOwnership());
    chain = other.chain;
    size = other.size;
    other.chain.clear();
    other.size = 0;
    markIndexStale();
    other.index.clear();
    other.markIndexCurrent();
}

const MEventIndex& MEventList::currentIndex() const {
    if (indexedRevision.load(std::memory_order_acquire) == getRevision()) return index;
    const std::lock_guard<std::mutex> guard(rebuildLock);
    if (indexedRevision.load(std::memory_order_acquire) != getRevision()) {
        index.rebuild(firstEvent());
        indexedRevision.store(getRevision(), std::memory_order_release);
    }
    return index;
}

void MEventList::appendClonesOf(const MEventList& other) {
    for (MEvent* event = other.firstEvent(); event; event = following(event))
        append(static_cast<MEvent*>(event->clone()));
}

bool MEventList::add(CmObject* element) {
    if (!element || !element->isKindOf("MEvent")) return false;
    return addEvent(static_cast<MEvent*>(element));
}

bool MEventList::addEvent(MEvent* event) {
    if (!event) return false;
    // After the last event that starts at or before it; first when none does
    // (a start that compares with nothing, too).
    currentIndex();
    const MEventIndex::Slot slot = index.slotAfterStartRenewing(event->getStart());
    if (!linkAfter(index.eventBefore(slot), event)) return false;
    index.insertAt(slot, event);
    markIndexCurrent();
    return true;
}

bool MEventList::append(MEvent* event) {
    const int place = currentIndex().count();
    if (!CmIDLinkedList::append(event)) return false;
    index.insertAt(place, event);
    markIndexCurrent();
    return true;
}

bool MEventList::prepend(MEvent* event) {
    currentIndex();
    if (!CmIDLinkedList::prepend(event)) return false;
    index.insertAt(0, event);
    markIndexCurrent();
    return true;
}

bool MEventList::insertAfter(MEvent* existing, MEvent* event) {
    const int place = currentIndex().indexOf(existing);
    if (!CmIDLinkedList::insertAfter(existing, event)) return false;
    if (place < 0) return true;  // not one of ours: the index is stale now
    index.insertAt(place + 1, event);
    markIndexCurrent();
    return true;
}

bool MEventList::insertBefore(MEvent* existing, MEvent* event) {
    const int place = currentIndex().indexOf(existing);
    if (!CmIDLinkedList::insertBefore(existing, event)) return false;
    if (place < 0) return true;
    index.insertAt(place, event);
    markIndexCurrent();
    return true;
}

bool MEventList::remove(const MEvent* event) {
    // Out of the index first: the list may release the event. Whether the index held it is
    // all that is asked here: its place would cost a count over the blocks after its own.
    currentIndex();
    const bool indexed = index.erase(event);
    const bool removed = CmIDLinkedList::remove(event);
    // Taken out of the links but not the index: the revision alone tells it.
    if (indexed) {
        if (removed)
            markIndexCurrent();
        else
            markIndexStale();
    }
    return removed;
}

CmObject* MEventList::at(int place) const {
    return currentIndex().at(place);
}

MEvent* MEventList::eventAt(int place) const {
    return currentIndex().at(place);
}

int MEventList::indexOfEvent(const MEvent* event) const {
    return currentIndex().indexOf(event);
}

MEvent* MEventList::firstStartingAtOrAfter(double time) const {
    const MEventIndex& current = currentIndex();
    return current.at(current.countStartingBefore(time));
}

int MEventList::countStartingBefore(double time) const {
    return currentIndex().countStartingBefore(time);
}

bool MEventList::holdsTracksOrParts() const {
    return currentIndex().holderCount() > 0;
}

MEvent* MEventList::firstEvent() const {
    return static_cast<MEvent*>(getFirst());
}

MEvent* MEventList::lastEvent() const {
    return static_cast<MEvent*>(getLast());
}

MEvent* MEventList::following(const MEvent* event) {
    return static_cast<MEvent*>(event->getNext());
}

MEvent* MEventList::preceding(const MEvent* event) {
    return static_cast<MEvent*>(event->getPrevious());
}

bool MEventList::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::int32_t count = 0;
    if (!stream->readInt32(count) || count < 0) return false;
    // A count is believed only as far as the bytes that remain could hold it.
    const std::int64_t left = stream->remaining();
    if (count > 0 && (left < 0 || count > left / minimumStoredEventSize)) return false;
    for (std::int32_t index = 0; index < count; ++index) {
        // Shared: a later reference to the event (the root's table of numbered events) reads the same event.
        CmObject* object = archive->readSharedObject("MEvent");
        if (!object) break;
        if (!object->isKindOf("MEvent") || !append(static_cast<MEvent*>(object))) {
            object->release();
            break;
        }
    }
    return true;
}

bool MEventList::writeTo(FArchive* archive) const {
    if (!archive->getStream()->writeInt32(getCount())) return false;
    for (MEvent* event = firstEvent(); event; event = following(event))
        if (!archive->writeSharedObject(event)) return false;
    return true;
}
