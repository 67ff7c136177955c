#include "ds2416/DS2416BusAuxSetup.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

TARVEX_DEFINE_CLASS(DS2416BusAuxSetup, DS2416WindowSetup, 0)

bool DS2416BusAuxSetup::readFrom(FArchive* archive) {
    std::uint32_t value = 0;
    if (!DS2416WindowSetup::readFrom(archive) || !archive->getStream()->readUInt32(value)) return false;
    scrollPosition = value;
    return true;
}

bool DS2416BusAuxSetup::writeTo(FArchive* archive) const {
    return DS2416WindowSetup::writeTo(archive) && archive->getStream()->writeUInt32(scrollPosition);
}
