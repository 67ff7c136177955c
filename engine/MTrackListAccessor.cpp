#include "engine/MTrackListAccessor.h"

#include "collect/FClass.h"
#include "engine/MEvent.h"
#include "engine/MTrackList.h"

TARVEX_DEFINE_CLASS(MTrackListAccessor, MListAccessor, 0)

MTrackListAccessor::MTrackListAccessor(MTrackList* list, std::int32_t mode) : MListAccessor(list, mode) {
}

bool MTrackListAccessor::insert(MEvent* event) {
    if (!event || event->getParent()) return false;
    getNode()->getEvents().append(event);
    finishInsert(event);
    return true;
}
