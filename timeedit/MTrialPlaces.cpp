#include "timeedit/MTrialPlaces.h"

#include "collect/FRwLock.h"
#include "engine/MEditContext.h"
#include "engine/MEvent.h"
#include "engine/MRoot.h"

MTrialPlaces::MTrialPlaces(MEditContext* context, const std::vector<MEvent*>& events) : events(events) {
    MRoot* root = context ? context->getRoot() : nullptr;
    if (root) lock = &root->getTreeLock();
    if (lock) lock->lockWrite();
    saved.reserve(events.size());
    for (MEvent* event : events) saved.push_back({ event->getStart(), event->getVertical() });
}

MTrialPlaces::~MTrialPlaces() {
    for (std::size_t i = 0; i < events.size(); ++i) {
        events[i]->setStart(saved[i].start);
        events[i]->setVertical(saved[i].vertical);
    }
    if (lock) lock->unlockWrite();
}
