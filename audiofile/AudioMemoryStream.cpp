#include "audiofile/AudioMemoryStream.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

TARVEX_DEFINE_CLASS(AudioMemoryStream, AudioStream, 0)

AudioMemoryStream* AudioMemoryStream::forFloatFrames(int channels, float rate) {
    auto* stream = new AudioMemoryStream;
    stream->setChannelCount(std::max(channels, 1));
    stream->setSampleRate(rate);
    stream->setBitsPerSample(32);
    stream->setSampleType(floatSamples);
    return stream;
}

AudioMemoryStream::AudioMemoryStream(const AudioMemoryStream& other)
    : AudioStream(other),
      memory(other.memory),
      length(other.length),
      position(other.position),
      rate(other.rate),
      width(other.width),
      sampleType(other.sampleType),
      channels(other.channels),
      releaseFunction(other.releaseFunction) {
}

AudioMemoryStream::~AudioMemoryStream() {
    if (!releaseFunction) return;
    if (std::uint8_t* block = memory.detach()) releaseFunction(block);
}

int AudioMemoryStream::frameSize() const {
    return std::max(0, channels * (width / 8));
}

// Unsigned 8-bit samples are centred on 0x80; every other kind is silent at 0.
std::uint8_t AudioMemoryStream::silenceByte() const {
    return sampleType == unsignedSamples && width == 8 ? 0x80 : 0;
}

bool AudioMemoryStream::isEqual(const CmObject* other) const {
    if (other == nullptr || !other->isKindOf("AudioMemoryStream")) return false;
    const CmBuffer& theirs = static_cast<const AudioMemoryStream*>(other)->memory;
    if (theirs.getLength() != memory.getLength()) return false;
    return memory.getLength() == 0 || std::memcmp(theirs.getData(), memory.getData(), memory.getLength()) == 0;
}

std::int64_t AudioMemoryStream::readFrames(std::int64_t count, void* buffer) {
    if (count <= 0) return count < 0 ? -1 : 0;
    const std::int64_t size = frameSize();
    const std::int64_t wanted = count * size;
    std::int64_t start = position * size;
    const std::int64_t stored = length * size;
    position += count;
    auto* out = static_cast<std::uint8_t*>(buffer);
    const std::uint8_t fill = silenceByte();
    std::int64_t done = 0;
    if (start < 0) {
        done = std::min(-start, wanted);
        std::memset(out, fill, static_cast<std::size_t>(done));
        start = 0;
    }
    if (done < wanted && start < stored) {
        const std::int64_t copied = std::min(wanted - done, stored - start);
        std::memcpy(out + done, memory.getData() + headerSize + start, static_cast<std::size_t>(copied));
        done += copied;
    }
    if (done < wanted) std::memset(out + done, fill, static_cast<std::size_t>(wanted - done));
    return count;
}

std::int64_t AudioMemoryStream::writeFrames(std::int64_t count, const void* buffer) {
    if (count < 0) return -1;
    if (position < 0) return 0;
    const std::int64_t size = frameSize();
    const std::int64_t end = position + count;
    const std::int64_t storedBefore = length * size;
    if (!growTo(end)) return -1;
    const std::int64_t start = position * size;
    std::uint8_t* frames = memory.getData() + headerSize;
    // A gap behind the stored frames may hold bytes of an earlier, longer stream.
    if (start > storedBefore)
        std::memset(frames + storedBefore, silenceByte(), static_cast<std::size_t>(start - storedBefore));
    if (count > 0) std::memcpy(frames + start, buffer, static_cast<std::size_t>(count * size));
    std::memset(memory.getData(), 0, headerSize);
    position = end;
    length = std::max(length, end);
    memory.setLength(static_cast<std::uint32_t>(headerSize + length * size));
    return count;
}

// The block grows by half again at least, so that writes of small blocks in a row copy it rarely.
bool AudioMemoryStream::growTo(std::int64_t frames) {
    const std::int64_t needed = headerSize + frames * frameSize();
    if (needed > std::numeric_limits<std::uint32_t>::max()) return false;
    if (needed <= memory.getSize()) return true;
    const std::int64_t stepped =
        std::min<std::int64_t>(std::numeric_limits<std::uint32_t>::max(), memory.getSize() + memory.getSize() / 2);
    const auto target = static_cast<std::uint32_t>(std::max(needed, stepped));
    if (memory.resize(target) == target) return true;
    const auto exact = static_cast<std::uint32_t>(needed);
    return memory.resize(exact) == exact;
}

std::int64_t AudioMemoryStream::seek(std::int64_t frame) {
    position = frame;
    return position;
}

bool AudioMemoryStream::setLength(std::int64_t frames) {
    if (frames < 0 || !growTo(frames)) return false;
    length = frames;
    memory.setLength(static_cast<std::uint32_t>(headerSize + length * frameSize()));
    return true;
}

std::uint8_t* AudioMemoryStream::detachData() {
    length = 0;
    return memory.detach();
}

bool AudioMemoryStream::writeTo(FArchive* archive) const {
    streamFlags &= ~notArchived;
    FStream* stream = archive->getStream();
    return memory.writeTo(archive) && stream->writeInt64(length) && stream->writeFloat(rate) &&
           stream->writeInt16(width) && stream->writeInt16(channels) &&
           stream->writeUInt32(static_cast<std::uint32_t>(sampleType)) && stream->writeUInt32(0);
}

bool AudioMemoryStream::readFrom(FArchive* archive) {
    streamFlags &= ~notArchived;
    FStream* stream = archive->getStream();
    std::int64_t storedLength = 0;
    float storedRate = 0.0f;
    std::int16_t storedWidth = 0;
    std::int16_t storedChannels = 0;
    std::uint32_t storedType = 0;
    std::uint32_t unused = 0;
    if (!memory.readFrom(archive) || !stream->readInt64(storedLength) || !stream->readFloat(storedRate) ||
        !stream->readInt16(storedWidth) || !stream->readInt16(storedChannels) || !stream->readUInt32(storedType) ||
        !stream->readUInt32(unused))
        return false;
    if (storedLength < 0 || storedChannels < 1 || storedWidth < 8 || storedType > floatSamples) return false;
    length = storedLength;
    rate = storedRate;
    width = storedWidth;
    channels = storedChannels;
    sampleType = static_cast<std::int32_t>(storedType);
    position = 0;
    // A length beyond the block would read past it.
    return headerSize + length * frameSize() <= memory.getSize();
}
