#include "audio/MAudioClipAccessor.h"

#include "audio/PAudioClip.h"
#include "collect/FClass.h"
#include "engine/MEventList.h"
#include "marker/MMarkerEvent.h"

TARVEX_DEFINE_CLASS_NO_FACTORY(MAudioClipAccessor, MListAccessor, 0)

MAudioClipAccessor::MAudioClipAccessor(PAudioClip* clip, std::int32_t mode) : MListAccessor(clip, mode), clip(clip) {
    clip->setMediaFlag(PAudioClip::beingEditedFlag, true);
}

// The loop range goes back to the file before the base lets go of the lock,
// so no other writer sees markers and file disagree.
MAudioClipAccessor::~MAudioClipAccessor() {
    if (clip == nullptr) return;
    clip->setMediaFlag(PAudioClip::beingEditedFlag, false);
    if (getMode() != readMode && markersChanged) clip->writeLoopRangeToFile();
}

bool MAudioClipAccessor::insert(MEvent* event) {
    const bool inserted = MListAccessor::insert(event);
    markersChanged = markersChanged || inserted;
    return inserted;
}

bool MAudioClipAccessor::remove(MEvent* event) {
    const bool removed = MListAccessor::remove(event);
    markersChanged = markersChanged || removed;
    return removed;
}

bool MAudioClipAccessor::removeCurrent() {
    const bool removed = MListAccessor::removeCurrent();
    markersChanged = markersChanged || removed;
    return removed;
}

MMarkerEvent* MAudioClipAccessor::findMarker(std::int32_t type) const {
    for (MEvent* event = getNode()->getEvents().firstEvent(); event; event = MEventList::following(event)) {
        auto* marker = dynamic_cast<MMarkerEvent*>(event);
        if (marker && marker->getId() == type) return marker;
    }
    return nullptr;
}

void MAudioClipAccessor::moveMarker(MEvent* marker, double position) {
    if (marker == nullptr || marker->getStart() == position) return;
    remove(marker);
    marker->setStart(position);
    insert(marker);
}
