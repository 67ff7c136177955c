#include "marker/MMarkerEditHandler.h"

#include "engine/MContext.h"
#include "marker/MMarkerEvent.h"
#include "marker/MMarkerTrackEvent.h"
#include "marker/PMarkerDevice.h"

MMarkerEditHandler* MMarkerEditHandler::get() {
    static MMarkerEditHandler handler;
    return &handler;
}

bool MMarkerEditHandler::isExclusive(MEvent* event) {
    return event && event->isKindOf("MMarkerEvent");
}

PMarkerDevice* MMarkerEditHandler::deviceOf(MContext* context) {
    MEvent* track = context ? context->getTrackEvent() : nullptr;
    if (!track || !track->isKindOf("MMarkerTrackEvent")) return nullptr;
    return static_cast<MMarkerTrackEvent*>(track)->getMarkerDevice();
}

MEvent* MMarkerEditHandler::placeEvent(MContext* context, CmObject* object, double time) {
    if (!object || !object->isKindOf("MMarkerEvent")) return nullptr;
    auto* marker = static_cast<MMarkerEvent*>(object);
    if (!context) return marker;
    context->setStart(marker, time);
    if (marker->getId() == MMarkerEvent::unnumbered) {
        if (PMarkerDevice* device = deviceOf(context)) marker->setId(device->getNextFreeId());
    }
    return marker;
}

MEvent* MMarkerEditHandler::getDefaultKind(MContext* context) {
    auto* marker = new MMarkerEvent;
    if (PMarkerDevice* device = deviceOf(context)) marker->setId(device->getNextFreeId());
    return marker;
}
