#include "audiocodec/MP3EncoderAttribute.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(MP3EncoderAttribute, FShared, 0)

std::int32_t MP3EncoderAttribute::setVBRQuality(std::int32_t vbrQuality) {
    flags |= vbrFlag;
    bitRate = std::clamp(vbrQuality, minVBRQuality, maxVBRQuality);
    return bitRate;
}

void MP3EncoderAttribute::setBitRate(std::int32_t bitsPerSecond) {
    flags &= ~vbrFlag;
    bitRate = bitsPerSecond;
}

bool MP3EncoderAttribute::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::int16_t storedQuality = 0;
    std::int16_t storedMode = 0;
    std::int32_t storedRate = 0;
    float storedSampleRate = 0.0F;
    std::uint32_t storedFlags = 0;
    if (!stream->readInt16(storedQuality) || !stream->readInt16(storedMode) || !stream->readInt32(storedRate) ||
        !stream->readFloat(storedSampleRate) || !stream->readUInt32(storedFlags))
        return false;
    quality = storedQuality;
    mode = storedMode;
    bitRate = storedRate;
    sampleRate = storedSampleRate;
    flags = storedFlags;
    return true;
}

bool MP3EncoderAttribute::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    return stream->writeInt16(static_cast<std::int16_t>(quality)) &&
           stream->writeInt16(static_cast<std::int16_t>(mode)) && stream->writeInt32(bitRate) &&
           stream->writeFloat(sampleRate) && stream->writeUInt32(flags);
}
