#include "devices/PStudioSetupItem.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

TARVEX_DEFINE_CLASS(PStudioSetupItem, CmObject, 0)

PStudioSetupItem::PStudioSetupItem(const char* deviceName, const char* key, CmObject* object)
    : deviceName(deviceName), key(key), object(object) {
}

PStudioSetupItem::PStudioSetupItem(const char* deviceName, const char* key, std::int32_t value)
    : deviceName(deviceName), key(key), objectFlag(false), intValue(value) {
}

bool PStudioSetupItem::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    if (!archive->readText(deviceName) || !archive->readText(key) || !stream->readBool(objectFlag)) return false;
    if (objectFlag) {
        object.reset(archive->readSharedObject("CmObject"));
        return archive->getError() == 0;
    }
    return stream->readInt32(intValue);
}

bool PStudioSetupItem::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    if (!archive->writeText(deviceName) || !archive->writeText(key) || !stream->writeBool(objectFlag)) return false;
    if (objectFlag) return archive->writeSharedObject(object.get());
    return stream->writeInt32(intValue);
}
