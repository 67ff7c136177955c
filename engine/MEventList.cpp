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
    MEvent* first = firstEvent();
    const double start = event->getStart();
    if (first && start < first->getStart()) return prepend(event);
    for (MEvent* candidate = lastEvent(); candidate; candidate = preceding(candidate))
        if (candidate->getStart() <= start) return linkAfter(candidate, event);
    return prepend(event);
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
