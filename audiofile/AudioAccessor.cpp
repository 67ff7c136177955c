#include "audiofile/AudioAccessor.h"

#include "audiofile/ALSampleRateConverter.h"
#include "audiofile/AudioConverter.h"
#include "audiofile/AudioStream.h"
#include "audiofile/AudioStreamLock.h"
#include "collect/FClass.h"

#include <algorithm>
#include <cstring>

TARVEX_DEFINE_CLASS(AudioAccessor, FShared, 0)

namespace {

int openModeFor(std::uint32_t flags) {
    if (flags & AudioAccessor::writeAccess) return AudioStream::openReadWrite;
    if (flags & AudioAccessor::exclusiveRead) return AudioStream::openReadExclusive;
    return AudioStream::openRead;
}

// Stream bytes one step of a converting read takes at most.
constexpr std::int64_t transferBytes = 1 << 20;

void grow(std::vector<std::uint8_t>& bytes, std::int64_t size) {
    if (static_cast<std::int64_t>(bytes.size()) < size) bytes.resize(static_cast<std::size_t>(size));
}

}  // namespace

AudioAccessor::AudioAccessor() = default;

AudioAccessor::AudioAccessor(AudioStream* candidate, std::uint32_t openFlags, bool quality)
    : openFlags(openFlags), quality(quality) {
    if (candidate == nullptr) return;
    const bool writing = (openFlags & writeAccess) != 0;
    if (!candidate->isValid() || (writing && candidate->isWriteProtected())) {
        if (openFlags & alreadyOpen) candidate->close();
        return;
    }
    if (!(openFlags & alreadyOpen) && !candidate->open(openModeFor(openFlags))) return;
    candidate->retain();
    stream.reset(candidate);
    opened = true;
    takeStreamFormat();
}

AudioAccessor::AudioAccessor(const AudioAccessor& other)
    : FShared(other),
      openFlags(other.openFlags),
      quality(other.quality),
      position(other.position),
      format(other.format) {
    AudioStream* shared = other.stream.get();
    if (!other.opened || shared == nullptr || !shared->open(openModeFor(openFlags))) return;
    shared->retain();
    stream.reset(shared);
    opened = true;
}

AudioAccessor::~AudioAccessor() {
    if (opened) stream->close();
}

void AudioAccessor::takeStreamFormat() {
    format = AudioSampleFormat::of(stream.get());
    format.byteSwapped = false;
}

void AudioAccessor::setFormatFrom(AudioStream* other, bool keepOwnByteOrder) {
    const bool ownOrder = keepOwnByteOrder && stream ? stream->isByteSwapped() : false;
    format = AudioSampleFormat::of(other);
    format.byteSwapped = ownOrder;
}

// A 24-bit width may sit in a larger frame.
void AudioAccessor::fixFrameSize(int keep) {
    const int width = format.bitsPerSample;
    const int channels = format.channelCount;
    if (channels < 1) return;
    const int frame = format.frameSize;
    // The frame stays only where it holds whole samples for every channel: a frame left by
    // another channel count (3 channels of 24 bits, then 2 of 32) would size what the caller
    // reads beyond the buffer it gave for its own format.
    const int sampleBytes = frame % channels == 0 ? frame / channels : 0;
    if (sampleBytes == width / 8 || (width == 24 && sampleBytes == 4)) return;
    if (keep == keepWidth)
        format.frameSize = channels * (width / 8);
    else
        format.bitsPerSample = frame * 8 / channels;
}

void AudioAccessor::setBitsPerSample(int bits) {
    format.bitsPerSample = bits;
    fixFrameSize(keepWidth);
}

void AudioAccessor::setFrameSize(int bytes) {
    format.frameSize = bytes;
    fixFrameSize(keepFrameSize);
}

void AudioAccessor::setChannelCount(int channels) {
    format.channelCount = channels;
    fixFrameSize(keepWidth);
}

void AudioAccessor::setPosition(std::int64_t frame) {
    position = frame;
    pendingFrames = 0;
}

std::int64_t AudioAccessor::getLength() {
    if (!stream) return 0;
    const float streamRate = stream->getSampleRate();
    const std::int64_t length = stream->getLength();
    if (streamRate == format.sampleRate) return length;
    return srcOutputFrameCount(length, streamRate, format.sampleRate, quality);
}

bool AudioAccessor::needsConversion() {
    return stream && !(AudioSampleFormat::of(stream.get()) == format);
}

AudioConverter* AudioAccessor::getConverter() {
    if (!converter) converter = std::make_unique<AudioConverter>(quality);
    return converter.get();
}

std::int64_t AudioAccessor::takePending(std::int64_t count, std::uint8_t* out) {
    const std::int64_t taken = std::min(count, pendingFrames);
    if (taken <= 0) return 0;
    const std::int64_t bytes = taken * format.frameSize;
    std::memcpy(out, pending.data(), static_cast<std::size_t>(bytes));
    std::memmove(pending.data(), pending.data() + bytes,
                 static_cast<std::size_t>((pendingFrames - taken) * format.frameSize));
    pendingFrames -= taken;
    return taken;
}

std::int64_t AudioAccessor::readFrames(std::int64_t count, void* callerBuffer) {
    if (!opened) return -1;
    AudioStreamLock hold(stream.get());
    if (stream->seek(position) != position) return -1;
    std::int64_t got = 0;
    if (!needsConversion())
        got = stream->readFrames(count, callerBuffer);
    else
        return readConverted(count, static_cast<std::uint8_t*>(callerBuffer));
    if (got > 0) position += got;
    return got;
}

// The stream is read in steps of at most transferBytes, so that no frame size
// or rate from a file's header sizes a block beyond that. With a change of rate
// the converter may produce more frames than the caller asked for (its tail at
// the end of a stream): the caller receives what it asked for and the rest
// waits for the next read.
std::int64_t AudioAccessor::readConverted(std::int64_t count, std::uint8_t* out) {
    AudioConverter* conversion = getConverter();
    const int streamFrameSize = stream->getFrameSize();
    if (conversion == nullptr || streamFrameSize <= 0) return -1;
    const float streamRate = stream->getSampleRate();
    const bool resampling = streamRate != format.sampleRate;
    const std::int64_t stepFrames = std::max<std::int64_t>(transferBytes / streamFrameSize, 1);
    std::int64_t delivered = takePending(count, out);
    while (delivered < count) {
        std::int64_t n = count - delivered;
        if (resampling) n = std::max<std::int64_t>(srcInputFrameCount(n, streamRate, format.sampleRate), 1);
        n = std::min(n, stepFrames);
        grow(buffer, n * streamFrameSize);
        const std::int64_t got = stream->readFrames(n, buffer.data());
        if (got <= 0) return delivered > 0 ? delivered : got;
        const bool last = resampling && stream->tell() >= stream->getLength();
        conversion->setSourceFromStream(stream.get());
        conversion->setTargetFromAccessor(this);
        std::int64_t converted = got;
        std::uint8_t* target = out + delivered * format.frameSize;
        if (resampling) {
            const std::int64_t room = srcOutputFrameCount(got, streamRate, format.sampleRate, quality);
            grow(pending, (pendingFrames + room) * format.frameSize);
            target = pending.data() + pendingFrames * format.frameSize;
        }
        if (!conversion->convert(target, buffer.data(), converted, last)) return -1;
        position += got;
        if (!resampling) {
            delivered += converted;
            continue;
        }
        pendingFrames += converted;
        delivered += takePending(count - delivered, out + delivered * format.frameSize);
        if (last) break;
    }
    return delivered;
}

std::int64_t AudioAccessor::writeFrames(std::int64_t count, const void* callerBuffer, bool last) {
    if (!opened) return -1;
    AudioStreamLock hold(stream.get());
    stream->seek(position);
    std::int64_t written = 0;
    if (!needsConversion()) {
        written = stream->writeFrames(count, callerBuffer);
    } else {
        AudioConverter* conversion = getConverter();
        if (conversion == nullptr) return -1;
        const float streamRate = stream->getSampleRate();
        const std::int64_t capacity = streamRate != format.sampleRate
                                          ? srcOutputFrameCount(count, format.sampleRate, streamRate, quality)
                                          : count;
        grow(buffer, capacity * stream->getFrameSize());
        conversion->setSourceFromAccessor(this);
        conversion->setTargetFromStream(stream.get());
        std::int64_t converted = count;
        if (!conversion->convert(buffer.data(), callerBuffer, converted, last)) return -1;
        if (converted == 0) return 0;
        written = stream->writeFrames(converted, buffer.data());
    }
    if (written > 0) position += written;
    return written;
}
