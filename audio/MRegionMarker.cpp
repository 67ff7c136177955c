#include "audio/MRegionMarker.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

TARVEX_DEFINE_CLASS(MRegionMarker, MEvent, 1)

MRegionMarker::MRegionMarker(const MRegionMarker& other)
    : MEvent(other), originTime(other.originTime), name(other.name), start(other.start), length(other.length) {
}

bool MRegionMarker::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    originTime = noOriginTime;
    // Regions stored before the origin time existed have none.
    const bool withOrigin = archive->getVersion() > 0;
    return archive->readText(name) && stream->readDouble(start) && stream->readDouble(length) &&
           (!withOrigin || stream->readDouble(originTime)) && MEvent::readFrom(archive);
}

bool MRegionMarker::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    return archive->writeText(name) && stream->writeDouble(start) && stream->writeDouble(length) &&
           stream->writeDouble(originTime) && MEvent::writeTo(archive);
}
