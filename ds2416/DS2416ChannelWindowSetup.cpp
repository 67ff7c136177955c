#include "ds2416/DS2416ChannelWindowSetup.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

TARVEX_DEFINE_CLASS(DS2416ChannelWindowSetup, DS2416WindowSetup, 0)

bool DS2416ChannelWindowSetup::readFrom(FArchive* archive) {
    std::int32_t value = 0;
    if (!DS2416WindowSetup::readFrom(archive) || !archive->getStream()->readInt32(value)) return false;
    channelIndex = value;
    return true;
}

bool DS2416ChannelWindowSetup::writeTo(FArchive* archive) const {
    return DS2416WindowSetup::writeTo(archive) && archive->getStream()->writeInt32(channelIndex);
}
