#include "audiofile/AudioFormat.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

TARVEX_DEFINE_CLASS(AudioFormat, CmObject, 0)

bool AudioFormat::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    return stream->readFloat(sampleRate) && stream->readInt16(bitsPerSample) && stream->readInt16(channelCount);
}

bool AudioFormat::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    return stream->writeFloat(sampleRate) && stream->writeInt16(bitsPerSample) && stream->writeInt16(channelCount);
}
