#include "engine/MPoint.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "gui/geometry/UPoint.h"

TARVEX_DEFINE_CLASS(MPoint, CmObject, 0)

MPoint::MPoint(const UPoint& point) : x(point.x), y(point.y) {
}

CmObject* MPoint::clone() const {
    return new MPoint(*this);
}

bool MPoint::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    return stream->readDouble(x) && stream->readDouble(y);
}

bool MPoint::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    return stream->writeDouble(x) && stream->writeDouble(y);
}
