#include "gui/geometry/UPoint.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "gui/geometry/URect.h"

TARVEX_DEFINE_CLASS(UPoint, CmObject, 0)

CmObject* UPoint::clone() const {
    return new UPoint(*this);
}

bool UPoint::isInRect(const URect& rect) const {
    return rect.contains(*this);
}

bool UPoint::clampToRect(const URect& rect) {
    rect.clampPoint(this);
    return true;
}

bool UPoint::readFrom(FArchive* archive) {
    return readFromStream(archive->getStream()) && archive->getError() == 0;
}

bool UPoint::writeTo(FArchive* archive) const {
    const bool written = writeToStream(archive->getStream());
    return written && archive->getError() == 0;
}

bool UPoint::readFromStream(FStream* stream) {
    std::int32_t values[2] {};
    if (!stream->readInt32(values[0]) || !stream->readInt32(values[1])) return false;
    x = values[0];
    y = values[1];
    return true;
}

bool UPoint::writeToStream(FStream* stream) const {
    return stream->writeInt32(x) && stream->writeInt32(y);
}
