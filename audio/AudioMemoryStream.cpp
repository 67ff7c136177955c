#include "audio/AudioMemoryStream.h"

#include "collect/FClass.h"

#include <algorithm>
#include <cstring>

TARVEX_DEFINE_CLASS(AudioMemoryStream, AudioStream, 0)

bool AudioMemoryStream::create() {
    samples.clear();
    position = 0;
    return true;
}

std::int64_t AudioMemoryStream::readFrames(std::int64_t count, void* buffer) {
    const std::int64_t n = std::clamp<std::int64_t>(getLength() - position, 0, count);
    std::memcpy(buffer, samples.data() + position * channels, static_cast<std::size_t>(n * getFrameSize()));
    position += n;
    return n;
}

std::int64_t AudioMemoryStream::writeFrames(std::int64_t count, const void* buffer) {
    if (count < 0) return -1;
    const auto end = static_cast<std::size_t>((position + count) * channels);
    if (samples.size() < end) samples.resize(end);
    std::memcpy(samples.data() + position * channels, buffer, static_cast<std::size_t>(count * getFrameSize()));
    position += count;
    return count;
}

std::int64_t AudioMemoryStream::seek(std::int64_t frame) {
    if (frame < 0) return -1;
    position = frame;
    return position;
}

bool AudioMemoryStream::setLength(std::int64_t frames) {
    if (frames < 0) return false;
    samples.resize(static_cast<std::size_t>(frames * channels));
    position = std::min(position, frames);
    return true;
}
