#include "ds2416/DS2416MixerSetup.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

TARVEX_DEFINE_CLASS(DS2416MixerSetup, DS2416WindowSetup, 0)

bool DS2416MixerSetup::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::uint32_t position = 0;
    std::int16_t collapsedFlag = 0;
    if (!DS2416WindowSetup::readFrom(archive) || !stream->readUInt32(position)) return false;
    if (!columns.readFrom(archive) || !stream->readInt16(collapsedFlag)) return false;
    scrollPosition = position;
    collapsed = collapsedFlag != 0;
    return true;
}

bool DS2416MixerSetup::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    return DS2416WindowSetup::writeTo(archive) && stream->writeUInt32(scrollPosition) && columns.writeTo(archive) &&
           stream->writeInt16(collapsed ? 1 : 0);
}

void DS2416MixerSetup::copyFrom(const DS2416MixerSetup& other) {
    DS2416WindowSetup::copyFrom(other);
    scrollPosition = other.scrollPosition;
    collapsed = other.collapsed;
    columns.copyFrom(other.columns);
}
