#include "audiofile/AClusterSegment.h"

#include "audiofile/AudioStream.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

TARVEX_DEFINE_CLASS(AClusterSegment, CmObject, 0)

// The cluster archives its streams before its segments, so the archive already
// holds the stream a segment names: the count it hands over here is dropped.
bool AClusterSegment::readFrom(FArchive* archive) {
    CmObject* object = archive->readSharedObject("AudioStream");
    stream = static_cast<AudioStream*>(object);
    if (object) object->release();
    FStream* bytes = archive->getStream();
    return archive->getError() == 0 && bytes->readInt64(sourceOffset) && bytes->readInt64(length) &&
           bytes->readInt64(clusterOffset);
}

bool AClusterSegment::writeTo(FArchive* archive) const {
    FStream* bytes = archive->getStream();
    return archive->writeSharedObject(stream) && bytes->writeInt64(sourceOffset) && bytes->writeInt64(length) &&
           bytes->writeInt64(clusterOffset);
}

bool AClusterSegment::isContinuedBy(const AClusterSegment& next) const {
    if (stream == nullptr) return next.stream == nullptr;
    return next.stream == stream && sourceOffset + length == next.sourceOffset;
}
