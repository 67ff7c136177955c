#include "marker/MMarkerEvent.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

TARVEX_DEFINE_CLASS(MMarkerEvent, MEvent, 0)

MMarkerEvent::MMarkerEvent() {
    setFlag(markerFlags, true);
}

MMarkerEvent::MMarkerEvent(const MMarkerEvent& other)
    : MEvent(other), start(other.getStart()), name(other.name), id(other.id) {
}

void MMarkerEvent::setName(const char* text) {
    name = text ? text : "";
}

bool MMarkerEvent::readFrom(FArchive* archive) {
    const bool read = archive->readText(name) && archive->getStream()->readInt32(id) && MEvent::readFrom(archive);
    setFlag(notCopyableFlag | notResizableFlag, true);
    return read;
}

bool MMarkerEvent::writeTo(FArchive* archive) const {
    return archive->writeText(name) && archive->getStream()->writeInt32(id) && MEvent::writeTo(archive);
}
