#include "ds2416/DS2416ColumnConfigEntry.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

TARVEX_DEFINE_CLASS(DS2416ColumnConfigEntry, CmObject, 0)

bool DS2416ColumnConfigEntry::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    return stream->readInt32(channelId) && stream->readInt32(section0Kind) && stream->readInt32(section1Kind);
}

bool DS2416ColumnConfigEntry::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    return stream->writeInt32(channelId) && stream->writeInt32(section0Kind) && stream->writeInt32(section1Kind);
}
