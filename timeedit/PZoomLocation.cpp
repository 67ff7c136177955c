#include "timeedit/PZoomLocation.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

#include <cmath>

TARVEX_DEFINE_CLASS(PZoomLocation, GModel, 0)

PZoomLocation::PZoomLocation(const char* name) : GModel(name) {
}

PZoomLocation::PZoomLocation(const char* name, const TTime& start, const TTime& end)
    : GModel(name), start(start), end(end) {
}

void PZoomLocation::setRange(const TTime& newStart, const TTime& newEnd) {
    start = newStart;
    end = newEnd;
}

bool PZoomLocation::readFrom(FArchive* archive) {
    TTime storedStart;
    TTime storedEnd;
    std::int32_t first = 0;
    std::int32_t second = 0;
    FStream* stream = archive->getStream();
    if (!GModel::readFrom(archive) || !storedStart.readFrom(archive) || !storedEnd.readFrom(archive) ||
        !stream->readLong(first) || !stream->readLong(second))
        return false;
    if (!std::isfinite(storedStart.getValue()) || !std::isfinite(storedEnd.getValue())) return false;
    setRange(storedStart, storedEnd);
    firstReserved = first;
    secondReserved = second;
    return true;
}

bool PZoomLocation::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    return GModel::writeTo(archive) && start.writeTo(archive) && end.writeTo(archive) &&
           stream->writeLong(firstReserved) && stream->writeLong(secondReserved);
}
