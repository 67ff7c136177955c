#include "timeedit/PTrackListSelection.h"

#include "collect/CmIterator.h"
#include "collect/FClass.h"
#include "engine/MEvent.h"
#include "engine/MRoot.h"
#include "timeedit/PTrackView.h"
#include "timeedit/PTrackViewList.h"

TARVEX_DEFINE_CLASS(PTrackListSelection, GSelection, 0)

PTrackListSelection::PTrackListSelection() : cache(0, factoryCacheGrowth) {
}

PTrackListSelection::PTrackListSelection(PTrackViewList* view, MRoot* owner)
    : GSelection(view), owner(owner), list(view) {
    if (owner) owner->addDependent(this);
}

PTrackListSelection::~PTrackListSelection() {
    if (owner) owner->removeDependent(this);
}

CmObject* PTrackListSelection::clone() const {
    auto* copy = new PTrackListSelection(list, owner);
    copy->count = count;
    copy->stale = stale;
    copy->setNotify(isNotifying());
    copy->cache.addAllFrom(&cache);
    return copy;
}

void PTrackListSelection::update(CmObject* sender, FChangeMessage message) {
    if (sender == owner && message == 1) {
        stale = true;
        cache.removeAll();
    }
}

int PTrackListSelection::getCount() const {
    forgetRemovedEvents();
    if (!stale) return count;
    count = 0;
    for (int index = 0; list && index < list->countLanes(); ++index)
        for (MEvent* event : list->laneAt(index)->laneEvents())
            if (event->isSelected()) ++count;
    stale = false;
    return count;
}

void PTrackListSelection::announce() {
    if (isNotifying()) changed(selectionChanged);
}

bool PTrackListSelection::add(CmObject* object) {
    auto* event = dynamic_cast<MEvent*>(object);
    if (!event) return false;
    if (event->isSelected()) {
        stale = true;
    } else {
        event->setSelected(true);
        ++count;
        announce();
    }
    if (event->hasFlag(MEvent::inVirtualGroupFlag)) selectGroupOf(event, true);
    cache.removeAll();
    return true;
}

bool PTrackListSelection::removeObject(const CmObject* object) {
    auto* event = dynamic_cast<MEvent*>(const_cast<CmObject*>(object));
    if (!event) return false;
    if (event->isSelected()) {
        event->setSelected(false);
        if (count > 0) --count;
        announce();
    } else {
        stale = true;
    }
    if (event->hasFlag(MEvent::inVirtualGroupFlag)) selectGroupOf(event, false);
    cache.removeAll();
    return true;
}

void PTrackListSelection::selectGroupOf(MEvent* event, bool on) {
    if (!owner) return;
    if (MEvent* group = owner->findVirtualGroupOf(event)) group->setSelected(on);
    stale = true;
}

bool PTrackListSelection::removeAt(const CmIterator* iterator) {
    return iterator && removeObject(iterator->current());
}

void PTrackListSelection::removeAll() {
    rebuildCache();
    auto walk = cache.createIterator();
    while (!walk->isDone()) static_cast<MEvent*>(walk->next())->setSelected(false);
    count = 0;
    stale = false;
    cache.removeAll();
    announce();
}

bool PTrackListSelection::includes(const CmObject* object) const {
    const auto* event = dynamic_cast<const MEvent*>(object);
    return event && event->isSelected();
}

bool PTrackListSelection::includesEvent(const GSelection& selection, const MEvent* event) {
    return selection.followsSelectedMarks() ? event->isSelected() : selection.includes(event);
}

// A command may take cached events off their tracks, and put selected ones on, without a
// word to this selection: the count and the events are then taken from the lanes again.
void PTrackListSelection::forgetRemovedEvents() const {
    auto walk = cache.createIterator();
    while (!walk->isDone())
        if (!static_cast<MEvent*>(walk->next())->getParent()) {
            stale = true;
            cache.removeAll();
            return;
        }
}

void PTrackListSelection::rebuildCache() const {
    if (cache.getCount() == getCount()) return;
    cache.removeAll();
    for (int index = 0; list && index < list->countLanes(); ++index)
        for (MEvent* event : list->laneAt(index)->laneEvents())
            if (event->isSelected()) cache.add(event);
}

std::unique_ptr<CmIterator> PTrackListSelection::createIterator() const {
    rebuildCache();
    return cache.createIterator();
}
