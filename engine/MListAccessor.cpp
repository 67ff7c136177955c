#include "engine/MListAccessor.h"

#include "collect/FClass.h"
#include "collect/FRwLock.h"
#include "engine/MEvent.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"

TARVEX_DEFINE_CLASS(MListAccessor, MAccessor, 0)

MListAccessor::MListAccessor(MListNode* node, std::int32_t mode) : MAccessor(mode), node(node) {
    cursor = node->getEvents().firstEvent();
    MRoot* root = node->getRoot();
    if (!root) return;
    if (mode == readMode) {
        root->getTreeLock().lockRead();
        locked = true;
    } else if (mode == writeMode) {
        root->getTreeLock().lockWrite();
        locked = true;
    }
}

MListAccessor::~MListAccessor() {
    if (!node) return;
    // The root is the one locked: a root cannot change while its lock is held.
    MRoot* root = node->getRoot();
    if (getMode() == writeMode) {
        // Reported while the lock is held: the delivery on another thread empties the range under its read lock.
        node->notifyRangeChange();
        if (locked) root->getTreeLock().unlockWrite();
    } else if (locked) {
        root->getTreeLock().unlockRead();
    }
}

MEvent* MListAccessor::stepForward(MEvent* from) const {
    MEvent* event = from ? MEventList::following(from) : nullptr;
    while (event && !accepts(event)) event = MEventList::following(event);
    return event;
}

MEvent* MListAccessor::stepBack(MEvent* from) const {
    MEvent* event = from ? MEventList::preceding(from) : nullptr;
    while (event && !accepts(event)) event = MEventList::preceding(event);
    return event;
}

MEvent* MListAccessor::next() {
    MEvent* event = cursor;
    cursor = stepForward(cursor);
    return event;
}

MEvent* MListAccessor::previous() {
    MEvent* event = cursor;
    cursor = stepBack(cursor);
    return event;
}

void MListAccessor::seekTo(const MEvent* event) {
    const MEventList& events = node->getEvents();
    cursor = events.indexOfEvent(event) >= 0 ? const_cast<MEvent*>(event) : nullptr;
}

void MListAccessor::seekFirstStartingFrom(double time) {
    cursor = node->getEvents().firstStartingAtOrAfter(time);
    if (cursor && !accepts(cursor)) cursor = stepForward(cursor);
}

bool MListAccessor::mayHoldTracksOrParts() const {
    return node->getEvents().holdsTracksOrParts();
}

void MListAccessor::first() {
    cursor = node->getEvents().firstEvent();
    if (cursor && !accepts(cursor)) cursor = stepForward(cursor);
}

void MListAccessor::last() {
    cursor = node->getEvents().lastEvent();
    if (cursor && !accepts(cursor)) cursor = stepBack(cursor);
}

void MListAccessor::finishInsert(MEvent* event) {
    node->adoptInserted(event);
    node->extendRangeByEvent(event, !event->isDisabled());
    node->setChangeFlag(MDataNode::contentsChanged, true);
}

bool MListAccessor::insert(MEvent* event) {
    const bool added = node->getEvents().addEvent(event);
    finishInsert(event);
    return added;
}

bool MListAccessor::insertBefore(MEvent* existing, MEvent* event) {
    if (existing->getParent() != node || !node->getEvents().insertBefore(existing, event)) return false;
    finishInsert(event);
    return true;
}

bool MListAccessor::insertAfter(MEvent* existing, MEvent* event) {
    if (existing->getParent() != node || !node->getEvents().insertAfter(existing, event)) return false;
    finishInsert(event);
    return true;
}

bool MListAccessor::remove(MEvent* event) {
    if (!event || event->getParent() != node) return false;
    // A cursor on the event moves past it, so that it never points outside the list.
    if (cursor == event) cursor = MEventList::following(event);
    node->extendRangeByEvent(event, true);
    node->setChangeFlag(MDataNode::contentsChanged, true);
    event->setParent(nullptr);
    node->getEvents().remove(event);
    return true;
}

bool MListAccessor::removeCurrent() {
    MEvent* event = cursor;
    if (!event) return false;
    cursor = MEventList::following(event);
    return remove(event);
}

bool MListAccessor::contains(const MEvent* event) const {
    return event && event->getParent() == node;
}

int MListAccessor::indexOf(const MEvent* event) const {
    int index = -1;
    for (MEvent* element = node->getEvents().firstEvent(); element; element = MEventList::following(element)) {
        if (accepts(element)) ++index;
        if (element == event) return index;
    }
    return -1;
}

MEvent* MListAccessor::at(int index) const {
    if (!getFilter()) return static_cast<MEvent*>(node->getEvents().at(index));
    int counter = -1;
    for (MEvent* element = node->getEvents().firstEvent(); element; element = MEventList::following(element)) {
        if (accepts(element)) ++counter;
        if (counter == index) return element;
    }
    return nullptr;
}

int MListAccessor::count() const {
    if (!getFilter()) return node->getEvents().getCount();
    int total = 0;
    for (MEvent* element = node->getEvents().firstEvent(); element; element = MEventList::following(element))
        if (accepts(element)) ++total;
    return total;
}

bool MListAccessor::removeMatching() {
    MEvent* element = node->getEvents().firstEvent();
    while (element) {
        MEvent* following = MEventList::following(element);
        if (accepts(element)) {
            remove(element);
            element->release();
        }
        element = following;
    }
    return true;
}

bool MListAccessor::seekStartAtOrAfter(double time) {
    seekFirstStartingFrom(time);
    return isDone();
}
