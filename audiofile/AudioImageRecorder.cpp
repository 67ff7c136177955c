#include "audiofile/AudioImageRecorder.h"

#include "audiofile/AudioImage.h"
#include "audiofile/AudioImageProgress.h"
#include "audiofile/AudioStream.h"
#include "audiofile/PeakCursor.h"
#include "audiofile/RecordPeakBlock.h"

#include <algorithm>

AudioImageRecorder::AudioImageRecorder(AudioImage* image) : image(image) {
    AudioStream* stream = image ? image->getStream() : nullptr;
    layout = layoutOf(stream);
    const int channels = stream ? std::max(stream->getChannelCount(), 0) : 0;
    positive.assign(static_cast<std::size_t>(channels), 0.0f);
    negative.assign(static_cast<std::size_t>(channels), 0.0f);
}

AudioPeakKernels::SampleLayout AudioImageRecorder::layoutOf(AudioStream* stream) {
    AudioPeakKernels::SampleLayout described;
    if (!stream) return described;
    described.channels = stream->getChannelCount();
    described.bits = stream->getBitsPerSample();
    described.sampleType = stream->getSampleType();
    described.byteSwapped = stream->isByteSwapped();
    return described;
}

void AudioImageRecorder::setSampleLayout(const AudioPeakKernels::SampleLayout& newLayout) {
    if (newLayout.channels == channelCount()) layout = newLayout;
}

void AudioImageRecorder::reset() {
    if (!image) return;
    image->ensureCapacity(0, imageChunk);
    ring.reserve(static_cast<std::uint32_t>(channelCount()) * ringBytesPerChannel);
    ring.clear();
    readPos = wrapEnd = 0;
    framesSinceWrap = 0;
    wrapped = false;
    ringReserved = true;
}

void AudioImageRecorder::adoptPending(RecordPeakBlock& block) {
    if (block.getFrames() > 0 && !stopped) {
        if (block.hasOverflowed() || channelCount() > RecordPeakBlock::maxChannels ||
            !ring.appendBytes(block.getPairs().getData(), block.getPairs().getLength())) {
            stopped = true;
        } else {
            framesSinceWrap = framesDone = block.getFrames();
            framesInPeak = block.getFramesInPeak();
            std::copy_n(block.getPositivePeaks(), channelCount(), positive.begin());
            std::copy_n(block.getNegativePeaks(), channelCount(), negative.begin());
        }
    }
    block.clear();
}

bool AudioImageRecorder::feed(const std::uint8_t* bytes, int frameCount) {
    if (stopped || !image) return false;
    const int channels = channelCount();
    if (channels < 1 || layout.bits < 8 || frameCount < 0) return false;
    framesSinceWrap += frameCount;
    framesDone += frameCount;
    std::int64_t end = image->bytesFor(framesSinceWrap) + channels * 4;
    std::int64_t pos = ring.getLength();
    const bool restart = ring.getSize() <= end;
    if (restart) {
        framesSinceWrap = frameCount;
        pos = 0;
        end = image->bytesFor(frameCount) + channels * 2;
    }
    if (overwritesUnflushed(pos, end, restart)) {
        stopped = true;
        return false;
    }
    const std::int64_t peaks = (framesInPeak + frameCount) / AudioImage::framesPerPeak;
    const std::int64_t written = peaks * channels * 2;
    if (pos + written > ring.getSize()) {
        stopped = true;
        return false;
    }
    AudioPeakKernels::computePeakPairs(bytes, frameCount, layout, ring.getData() + pos, positive.data(),
                                       negative.data(), framesInPeak, AudioImage::framesPerPeak);
    if (restart) {
        wrapEnd = ring.getLength();
        wrapped = true;
    }
    ring.setLength(static_cast<std::uint32_t>(pos + written));
    return true;
}

// Pairs not yet moved into the image lie from readPos to the ring's length, or after a
// restart from readPos to wrapEnd and from 0 to the length; a block landing on them stops.
bool AudioImageRecorder::overwritesUnflushed(std::int64_t pos, std::int64_t end, bool restart) const {
    const std::uint32_t length = ring.getLength();
    if (restart) return (wrapped && length > 0) || (readPos < (wrapped ? wrapEnd : length) && readPos < end);
    return wrapped && readPos < wrapEnd && readPos < end && pos < wrapEnd;
}

void AudioImageRecorder::flush() {
    if (stopped || !image) return;
    image->ensureCapacity(framesDone, imageChunk);
    const std::uint32_t fill = ring.getLength();
    if (wrapped) {
        if (wrapEnd > readPos) appendPairs(readPos, wrapEnd);
        appendPairs(0, fill);
    } else if (fill > readPos) {
        appendPairs(readPos, fill);
    }
    wrapped = false;
    readPos = fill;
}

void AudioImageRecorder::appendPairs(std::uint32_t from, std::uint32_t to) {
    if (to <= from) return;
    const std::int64_t pairs = (to - from) / 2;
    const std::int64_t first = image->getPairCount();
    PeakCursor cursor(image);
    const std::uint8_t* bytes = ring.getData() + from;
    for (std::int64_t i = 0; i < pairs; ++i) cursor.setPair(first + i, bytes[2 * i], bytes[2 * i + 1]);
    image->setPairCount(first + pairs);
}

bool AudioImageRecorder::finish() {
    if (framesDone == 0 || stopped || !image || !image->getStream()) return false;
    // Pairs fed since the last tick would otherwise be scanned from the file again.
    flush();
    const int channels = std::max(channelCount(), 1);
    const std::int64_t length = image->getStream()->getLength();
    if (ringReserved) {
        const std::int64_t covered = image->getPairCount() * AudioImage::framesPerPeak / channels;
        return covered >= length || rebuildFrom(covered);
    }
    if (framesInPeak != 0) writePartialPeak();
    return framesDone >= length || rebuildFrom(framesDone);
}

// Without a ring the last peak the recording began is not in the image yet.
void AudioImageRecorder::writePartialPeak() {
    const int channels = channelCount();
    const std::int64_t first = framesDone / AudioImage::framesPerPeak * channels;
    image->ensureCapacity(framesDone, imageChunk);
    const bool floats = layout.sampleType == AudioStream::floatSamples;
    for (int c = 0; c < channels; ++c) {
        const auto byteOf = floats ? AudioPeakKernels::pairByteOfFloat : AudioPeakKernels::pairByteOfInteger;
        image->setPair(first + c, byteOf(positive[static_cast<std::size_t>(c)]),
                       byteOf(negative[static_cast<std::size_t>(c)]));
    }
    image->setPairCount(std::max(image->getPairCount(), first + channels));
}

// A failed rebuild keeps the pairs recorded and leaves the image to be built again by its users.
bool AudioImageRecorder::rebuildFrom(std::int64_t firstFrame) {
    const std::int64_t length = image->getStream()->getLength();
    const AudioImageProgress::Suppressed quiet;
    if (image->build(firstFrame, length - firstFrame)) return true;
    image->setPairCount(framesDone * std::max(channelCount(), 1) / AudioImage::framesPerPeak);
    image->setFlag(AudioImage::buildFailed, false);
    return false;
}
