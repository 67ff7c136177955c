#include "audiofile/AudioConverter.h"

#include "audiofile/ALSampleRateConverter.h"
#include "audiofile/AudioAccessor.h"
#include "audiofile/AudioSampleKernels.h"
#include "audiofile/AudioStream.h"
#include "collect/FClass.h"

#include <algorithm>
#include <cstring>

TARVEX_DEFINE_CLASS(AudioConverter, CmObject, 0)

namespace {

using AudioSampleKernels::Kind;

constexpr double initialInRate = 44100.0;
constexpr double initialOutRate = 48000.0;

int bytesPerSample(const AudioSampleFormat& format) {
    return (format.bitsPerSample + 7) / 8;
}

std::int64_t sampleBytes(const AudioSampleFormat& format, std::int64_t frames) {
    return frames * format.channelCount * bytesPerSample(format);
}

bool isFloat(const AudioSampleFormat& format) {
    return format.sampleType == AudioStream::floatSamples;
}

}  // namespace

// The data between two steps: where it is, how many frames, and in what format.
struct AudioConverter::Block {
    const std::uint8_t* data { nullptr };
    std::int64_t frames { 0 };
    AudioSampleFormat format;
};

AudioConverter::AudioConverter(bool quality) : quality(quality) {
}

AudioConverter::AudioConverter(const AudioConverter& other)
    : CmObject(other), source(other.source), target(other.target), quality(other.quality) {
}

AudioConverter::~AudioConverter() = default;

void AudioConverter::setSourceFromStream(AudioStream* stream) {
    source = AudioSampleFormat::of(stream);
}

void AudioConverter::setTargetFromStream(AudioStream* stream) {
    target = AudioSampleFormat::of(stream);
}

void AudioConverter::setSourceFromAccessor(const AudioAccessor* accessor) {
    source = accessor->getFormat();
}

void AudioConverter::setTargetFromAccessor(const AudioAccessor* accessor) {
    target = accessor->getFormat();
}

// Equal 32-bit widths of integers and floats convert through the width step too:
// passing the bits unchanged would read integers as floats.
unsigned AudioConverter::plan() const {
    unsigned steps = 0;
    if (source.sampleRate != target.sampleRate) steps |= rateStep;
    if (source.channelCount != target.channelCount) steps |= channelStep;
    if (source.channelLayout == AudioStream::split && source.channelCount > 1) steps |= interleaveStep;
    if (target.channelLayout == AudioStream::split && target.channelCount > 1) steps |= splitStep;
    const bool sameWidth = source.bitsPerSample == target.bitsPerSample;
    if (!sameWidth || (source.bitsPerSample == 8 && source.sampleType != target.sampleType) ||
        (source.bitsPerSample == 32 && isFloat(source) != isFloat(target)))
        steps |= widthStep;
    // With nothing changing between channels the samples convert in place, whatever their layout.
    if (source.channelCount > 1 && !(steps & (rateStep | channelStep)) && source.channelLayout == target.channelLayout)
        steps &= ~(interleaveStep | splitStep);
    return steps;
}

std::uint8_t* AudioConverter::outputFor(std::vector<std::uint8_t>& buffer, std::int64_t bytes, unsigned stepsLeft,
                                        void* destination) {
    if (stepsLeft == 0) return static_cast<std::uint8_t*>(destination);
    if (static_cast<std::int64_t>(buffer.size()) < bytes) buffer.resize(static_cast<std::size_t>(bytes));
    return buffer.data();
}

bool AudioConverter::convert(void* destination, const void* sourceFrames, std::int64_t& frames, bool last) {
    unsigned left = plan();
    const unsigned planned = left;
    Block block { static_cast<const std::uint8_t*>(sourceFrames), frames, source };
    if (source.byteSwapped) {
        const std::int64_t bytes = std::max(sampleBytes(source, frames), frames * source.frameSize);
        if (static_cast<std::int64_t>(swapped.size()) < bytes) swapped.resize(static_cast<std::size_t>(bytes));
        std::memcpy(swapped.data(), block.data, static_cast<std::size_t>(bytes));
        if (!AudioSampleKernels::swapBytes(swapped.data(), source.bitsPerSample, frames * source.channelCount))
            return false;
        block.data = swapped.data();
    }
    if (left & interleaveStep) {
        left &= ~interleaveStep;
        std::uint8_t* out = outputFor(interleaved, sampleBytes(block.format, frames), left, destination);
        if (!AudioSampleKernels::interleave(block.data, out, block.format.bitsPerSample, block.format.channelCount,
                                            block.frames))
            return false;
        block.data = out;
        block.format.channelLayout = AudioStream::interleaved;
    }
    const bool downsampling = source.sampleRate > target.sampleRate;
    const bool onlyTargetIs24 = target.bitsPerSample == 24 && source.bitsPerSample != 24;
    if ((left & rateStep) && (downsampling || onlyTargetIs24)) {
        left &= ~rateStep;
        if (!convertRate(block, block.format, left == 0 ? destination : nullptr, last)) return false;
    }
    if (left & widthStep) {
        left &= ~widthStep;
        AudioSampleFormat widened = block.format;
        widened.bitsPerSample = target.bitsPerSample;
        widened.sampleType = target.sampleType;
        Kind from, to;
        std::uint8_t* out = outputFor(this->widened, sampleBytes(widened, block.frames), left, destination);
        if (!AudioSampleKernels::kindOf(block.format.bitsPerSample, block.format.sampleType, from) ||
            !AudioSampleKernels::kindOf(target.bitsPerSample, target.sampleType, to) ||
            !AudioSampleKernels::convertSamples(from, block.data, to, out, block.frames * block.format.channelCount))
            return false;
        block.data = out;
        block.format = widened;
    }
    if (left & channelStep) {
        left &= ~channelStep;
        AudioSampleFormat mixedFormat = block.format;
        mixedFormat.channelCount = target.channelCount;
        std::uint8_t* out = outputFor(mixed, sampleBytes(mixedFormat, block.frames), left, destination);
        if (!AudioSampleKernels::convertChannels(block.data, block.format.channelCount, out, target.channelCount,
                                                 block.format.bitsPerSample, block.format.sampleType, block.frames))
            return false;
        block.data = out;
        block.format = mixedFormat;
    }
    if (left & rateStep) {
        left &= ~rateStep;
        if (!convertRate(block, block.format, left == 0 ? destination : nullptr, last)) return false;
    }
    if (left & splitStep) {
        left &= ~splitStep;
        if (!AudioSampleKernels::splitChannels(block.data, destination, block.format.bitsPerSample,
                                               block.format.channelCount, block.frames))
            return false;
    }
    if (planned == 0) std::memcpy(destination, block.data, static_cast<std::size_t>(target.frameSize * block.frames));
    frames = block.frames;
    if (!target.byteSwapped) return true;
    return AudioSampleKernels::swapBytes(destination, target.bitsPerSample, frames * target.channelCount);
}

ALSampleRateConverter* AudioConverter::rateConverter(const AudioSampleFormat& side) {
    if (!rate)
        rate = std::make_unique<ALSampleRateConverter>(1, initialInRate, initialOutRate,
                                                       quality ? ALSampleRateConverter::sincQuality
                                                               : ALSampleRateConverter::linearQuality);
    if (rate->getChannelCount() != side.channelCount) rate->setChannelCount(side.channelCount);
    if (rate->getInRate() != source.sampleRate || rate->getOutRate() != target.sampleRate) {
        rate->setRates(source.sampleRate, target.sampleRate);
        rate->updateRatio();
    }
    return rate.get();
}

// The rate step writes into the destination when it is the last step, else
// into its own buffer, sized for what the rate converter may produce.
bool AudioConverter::convertRate(Block& block, const AudioSampleFormat& side, void* destination, bool last) {
    ALSampleRateConverter* converter = rateConverter(side);
    const std::int64_t outFrames = srcOutputFrameCount(block.frames, source.sampleRate, target.sampleRate, quality);
    void* output = destination;
    if (output == nullptr) {
        const std::int64_t bytes = sampleBytes(side, outFrames);
        if (static_cast<std::int64_t>(resampled.size()) < bytes) resampled.resize(static_cast<std::size_t>(bytes));
        output = resampled.data();
    }
    const int ch = side.channelCount;
    std::int64_t produced = 0;
    if (side.bitsPerSample == 8 && ch <= 2 && side.sampleType == AudioStream::unsignedSamples) {
        produced = converter->process8(block.data, static_cast<std::uint8_t*>(output), block.frames, ch);
    } else if (side.bitsPerSample == 8 && ch <= 2) {
        // Signed 8-bit samples resample as unsigned ones.
        const std::int64_t inBytes = block.frames * ch;
        eightBitScratch.resize(static_cast<std::size_t>(inBytes + outFrames * ch));
        std::uint8_t* unsignedIn = eightBitScratch.data();
        std::uint8_t* unsignedOut = unsignedIn + inBytes;
        AudioSampleKernels::convertSamples(Kind::s8, block.data, Kind::u8, unsignedIn, inBytes);
        produced = converter->process8(unsignedIn, unsignedOut, block.frames, ch);
        AudioSampleKernels::convertSamples(Kind::u8, unsignedOut, Kind::s8, output, produced * ch);
    } else if (side.bitsPerSample == 16 && ch <= 2) {
        produced = converter->process16(reinterpret_cast<const std::int16_t*>(block.data),
                                        static_cast<std::int16_t*>(output), block.frames, ch, last);
    } else if (side.bitsPerSample == 32 && isFloat(side)) {
        produced = converter->processFloat(reinterpret_cast<const float*>(block.data), static_cast<float*>(output),
                                           block.frames, ch, last);
    } else {
        return resampleThroughFloat(block, side, output, last);
    }
    block.data = static_cast<const std::uint8_t*>(output);
    block.frames = produced;
    return true;
}

// Widths the rate converter has no entry for, and channel counts its 8 and
// 16-bit entries refuse, resample as floats.
bool AudioConverter::resampleThroughFloat(Block& block, const AudioSampleFormat& side, void* output, bool last) {
    Kind kind;
    if (!AudioSampleKernels::kindOf(side.bitsPerSample, side.sampleType, kind)) return false;
    const int ch = side.channelCount;
    const std::int64_t outFrames = srcOutputFrameCount(block.frames, source.sampleRate, target.sampleRate, quality);
    floatInput.resize(static_cast<std::size_t>(std::max<std::int64_t>(block.frames * ch, 1)));
    floatOutput.resize(static_cast<std::size_t>(std::max<std::int64_t>(outFrames * ch, 1)));
    AudioSampleKernels::convertSamples(kind, block.data, Kind::f32, floatInput.data(), block.frames * ch);
    const std::int64_t produced = rate->processFloat(floatInput.data(), floatOutput.data(), block.frames, ch, last);
    AudioSampleKernels::convertSamples(Kind::f32, floatOutput.data(), kind, output, produced * ch);
    block.data = static_cast<const std::uint8_t*>(output);
    block.frames = produced;
    return true;
}
