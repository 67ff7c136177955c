#include "audiofile/AudioManipStream.h"

#include "collect/FClass.h"

#include <algorithm>
#include <cstring>
#include <limits>

TARVEX_DEFINE_CLASS(AudioManipStream, AudioStream, 0)

AudioManipStream::AudioManipStream(AudioStream* newSource) {
    if (newSource) {
        newSource->retain();
        source.reset(newSource);
        frameSize = newSource->getFrameSize();
    }
}

AudioManipStream::AudioManipStream(const AudioManipStream& other)
    : AudioStream(other),
      overlay(other.overlay),
      frameSize(other.frameSize),
      firstFrame(other.firstFrame),
      lastFrame(other.lastFrame) {
    if (AudioStream* shared = other.source.get()) {
        shared->retain();
        source.reset(shared);
    }
}

FNPath* AudioManipStream::getPath() const {
    return source ? source->getPath() : nullptr;
}

bool AudioManipStream::open(int mode) {
    return source && source->open(mode);
}

bool AudioManipStream::close() {
    return source && source->close();
}

std::int64_t AudioManipStream::seek(std::int64_t frame) {
    return source ? source->seek(frame) : -1;
}

std::int64_t AudioManipStream::tell() {
    return source ? source->tell() : -1;
}

int AudioManipStream::getChannelLayout() {
    return source ? source->getChannelLayout() : interleaved;
}

int AudioManipStream::getFrameSize() {
    return source ? source->getFrameSize() : 0;
}

bool AudioManipStream::isByteSwapped() {
    return source && source->isByteSwapped();
}

int AudioManipStream::getChannelCount() {
    return source ? source->getChannelCount() : 0;
}

float AudioManipStream::getSampleRate() {
    return source ? source->getSampleRate() : 0.0f;
}

std::int64_t AudioManipStream::getLength() {
    return source ? source->getLength() : -1;
}

bool AudioManipStream::setLength(std::int64_t frames) {
    return source && source->setLength(frames);
}

int AudioManipStream::getSampleType() {
    return source ? source->getSampleType() : -1;
}

int AudioManipStream::getBitsPerSample() {
    return source ? source->getBitsPerSample() : 0;
}

std::uint8_t* AudioManipStream::overlayFrame(std::int64_t frame) const {
    return overlay.getData() + (frame - firstFrame) * frameSize;
}

bool AudioManipStream::readSource(std::int64_t frame, std::int64_t count, std::uint8_t* into) {
    if (count <= 0) return true;
    return source->seek(frame) == frame && source->readFrames(count, into) == count;
}

std::int64_t AudioManipStream::readFrames(std::int64_t count, void* buffer) {
    if (!source || count < 0) return -1;
    const std::int64_t p = source->tell();
    const std::int64_t last = p + count - 1;
    if (count == 0 || overlayEmpty() || last < firstFrame || p > lastFrame) return source->readFrames(count, buffer);
    auto* out = static_cast<std::uint8_t*>(buffer);
    bool complete = true;
    const std::int64_t head = std::max<std::int64_t>(0, firstFrame - p);
    if (head > 0) complete = readSource(p, head, out);
    const std::int64_t from = p + head;
    const std::int64_t to = std::min(last, lastFrame);
    std::memcpy(out + head * frameSize, overlayFrame(from), static_cast<std::size_t>((to - from + 1) * frameSize));
    if (last > lastFrame)
        complete = readSource(lastFrame + 1, last - lastFrame, out + (to - p + 1) * frameSize) && complete;
    else
        source->seek(p + count);
    return complete ? count : -1;
}

// Frames newFirst .. firstFrame - 1 go in front of the overlay; those not about to be
// written (writtenEnd on) come from the source, as a read there would have given them.
bool AudioManipStream::extendFront(std::int64_t newFirst, std::int64_t writtenEnd) {
    const std::int64_t added = (firstFrame - newFirst) * frameSize;
    if (overlay.getLength() + added > std::numeric_limits<std::uint32_t>::max()) return false;
    if (!overlay.insertZeros(static_cast<std::uint32_t>(added))) return false;
    const std::int64_t oldFirst = firstFrame;
    firstFrame = newFirst;
    if (writtenEnd < oldFirst) readSource(writtenEnd, oldFirst - writtenEnd, overlayFrame(writtenEnd));
    return true;
}

// Frames lastFrame + 1 .. newLast go behind the overlay, filled from the source up
// to where the write starts.
bool AudioManipStream::extendBack(std::int64_t newLast, std::int64_t writtenStart) {
    const std::int64_t bytes = (newLast - firstFrame + 1) * frameSize;
    if (bytes > std::numeric_limits<std::uint32_t>::max()) return false;
    const auto size = static_cast<std::uint32_t>(bytes);
    if (overlay.getSize() < size && overlay.resize(size) != size) return false;
    overlay.setLength(size);
    const std::int64_t oldLast = lastFrame;
    lastFrame = newLast;
    if (writtenStart > oldLast + 1) readSource(oldLast + 1, writtenStart - oldLast - 1, overlayFrame(oldLast + 1));
    return true;
}

std::int64_t AudioManipStream::writeFrames(std::int64_t count, const void* buffer) {
    if (!source || frameSize <= 0 || count < 0) return -1;
    const std::int64_t p = source->tell();
    if (p < 0) return -1;
    if (count == 0) return 0;
    const std::int64_t last = p + count - 1;
    if (overlayEmpty()) {
        firstFrame = p;
        lastFrame = p - 1;
        if (!extendBack(last, p)) {
            firstFrame = lastFrame = -1;
            return -1;
        }
    }
    if (p < firstFrame && !extendFront(p, p + count)) return -1;
    if (last > lastFrame && !extendBack(last, p)) return -1;
    std::memcpy(overlayFrame(p), buffer, static_cast<std::size_t>(count * frameSize));
    source->seek(p + count);
    return count;
}
