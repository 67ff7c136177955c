#include "engine/MVNodeAccessor.h"

#include "collect/FClass.h"
#include "engine/MEvent.h"
#include "engine/MVirtualGroup.h"

TARVEX_DEFINE_CLASS(MVNodeAccessor, MAccessor, 0)

MVNodeAccessor::MVNodeAccessor(MVirtualGroup* group, std::int32_t mode) : MAccessor(mode), group(group) {
    first();
}

MEvent* MVNodeAccessor::memberAt(int index) const {
    return group ? group->getEventAt(index) : nullptr;
}

int MVNodeAccessor::acceptedFrom(int index, int step) const {
    while (MEvent* event = memberAt(index)) {
        if (accepts(event)) return index;
        index += step;
    }
    return index;
}

bool MVNodeAccessor::isDone() const {
    return memberAt(position) == nullptr;
}

MEvent* MVNodeAccessor::next() {
    MEvent* event = memberAt(position);
    if (event) position = acceptedFrom(position + 1, 1);
    return event;
}

MEvent* MVNodeAccessor::previous() {
    MEvent* event = memberAt(position);
    if (event) position = acceptedFrom(position - 1, -1);
    return event;
}

MEvent* MVNodeAccessor::current() const {
    return memberAt(position);
}

void MVNodeAccessor::seekTo(const MEvent* event) {
    const int index = group ? group->indexOfMember(event) : -1;
    position = index >= 0 ? index : (group ? group->getEventCount() : 0);
}

void MVNodeAccessor::first() {
    position = acceptedFrom(0, 1);
}

void MVNodeAccessor::last() {
    position = group ? acceptedFrom(group->getEventCount() - 1, -1) : 0;
}

bool MVNodeAccessor::removeCurrent() {
    MEvent* event = memberAt(position);
    if (!event || !group->removeEvent(event)) return false;
    position = acceptedFrom(position, 1);
    return true;
}

bool MVNodeAccessor::remove(MEvent* event) {
    return group && group->removeEvent(event);
}

bool MVNodeAccessor::insert(MEvent* event) {
    return group && group->insertEvent(event);
}

bool MVNodeAccessor::contains(const MEvent* event) const {
    return event && event->hasFlag(MEvent::inVirtualGroupFlag) && group && group->containsEvent(event);
}

int MVNodeAccessor::indexOf(const MEvent* event) const {
    if (!contains(event)) return -1;
    int accepted = 0;
    for (int index = 0; MEvent* member = memberAt(index); ++index) {
        if (member == event) return accepts(member) ? accepted : -1;
        if (accepts(member)) ++accepted;
    }
    return -1;
}

MEvent* MVNodeAccessor::at(int index) const {
    if (index < 0) return nullptr;
    for (int scan = 0; MEvent* member = memberAt(scan); ++scan)
        if (accepts(member) && index-- == 0) return member;
    return nullptr;
}

int MVNodeAccessor::count() const {
    int accepted = 0;
    for (int index = 0; MEvent* member = memberAt(index); ++index)
        if (accepts(member)) ++accepted;
    return accepted;
}

bool MVNodeAccessor::removeMatching() {
    bool removed = false;
    for (int index = 0; MEvent* member = memberAt(index);) {
        if (accepts(member) && group->removeEvent(member)) {
            removed = true;
            continue;
        }
        ++index;
    }
    position = acceptedFrom(0, 1);
    return removed;
}
