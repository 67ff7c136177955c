#include "media/tests/TestClip.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

TARVEX_DEFINE_CLASS(PAudioClip, PMediaDescriptor, 0)

bool PAudioClip::writeCacheData(FArchive* archive) const {
    return cacheRecord && archive->getStream()->writeInt32(static_cast<std::int32_t>(frames));
}

bool PAudioClip::readCacheData(FArchive* archive) {
    return archive->getStream()->readInt32(cachedValue);
}

bool PAudioClip::writeTo(FArchive* archive) const {
    return PMediaDescriptor::writeTo(archive) && archive->getStream()->writeInt64(frames) &&
           archive->getStream()->writeBool(editHistory);
}

bool PAudioClip::readFrom(FArchive* archive) {
    return PMediaDescriptor::readFrom(archive) && archive->getStream()->readInt64(frames) &&
           archive->getStream()->readBool(editHistory);
}
