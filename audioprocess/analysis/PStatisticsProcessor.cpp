#include "audioprocess/analysis/PStatisticsProcessor.h"

#include "audioprocess/PAudioWork.h"

#include <algorithm>
#include <bit>
#include <cmath>

PStatisticsProcessor::PStatisticsProcessor(PAudioWork* work, std::int32_t windowMilliseconds,
                                           std::int32_t thresholdDecibels, double sampleRate,
                                           AudioSampleKernels::Kind stored)
    : PAudioBlockProcessor(work), stored(stored), sampleRate(sampleRate) {
    windowLength = static_cast<std::int32_t>(windowMilliseconds * sampleRate * 0.001 + 0.5);
    if (windowLength < 1) windowLength = 1;
    thresholdPower = std::pow(10.0, thresholdDecibels / 10.0) * windowLength;
}

int PStatisticsProcessor::process(float* frames, int count) {
    const int channelCount = getChannelCount();
    if (channelCount > maximumChannels || channelCount < 1) return failed;
    countBits(frames, count * channelCount);
    for (int c = 0; c < channelCount; ++c) {
        Channel& channel = channels[static_cast<std::size_t>(c)];
        for (int frame = 0; frame < count; ++frame) {
            const int at = frame * channelCount + c;
            accumulate(channel, frames[at], blockBits[static_cast<std::size_t>(at)]);
        }
    }
    if (work && getPosition() + count == work->getLength()) finish();
    return goOn;
}

// The reader scales integers to floats by its own factors (16 bits by 1/32767, not 1/32768):
// turned back into the integers the clip stores, through the inverse of that reading, the
// samples tell the bits they use as the file holds them.
void PStatisticsProcessor::countBits(const float* frames, int samples) {
    using AudioSampleKernels::Kind;
    const auto count = static_cast<std::size_t>(std::max(samples, 0));
    blockBits.resize(count);
    const int width = AudioSampleKernels::bytesOf(stored) * 8;
    storedBlock.resize(count * static_cast<std::size_t>(width / 8));
    if (stored == Kind::f32 ||
        !AudioSampleKernels::convertSamples(Kind::f32, frames, stored, storedBlock.data(), samples)) {
        for (std::size_t i = 0; i < count; ++i) blockBits[i] = static_cast<std::uint8_t>(significantBits(frames[i]));
        return;
    }
    const std::uint8_t* bytes = storedBlock.data();
    for (std::size_t i = 0; i < count; ++i, bytes += width / 8) {
        // Little-endian, as the kernels store them; the top byte carries the sign.
        std::uint32_t word = 0;
        for (int b = 0; b < width / 8; ++b) word |= static_cast<std::uint32_t>(bytes[b]) << (8 * b);
        if (stored == Kind::u8) word ^= 0x80;
        const auto value = static_cast<std::int32_t>(word << (32 - width)) >> (32 - width);
        blockBits[i] = static_cast<std::uint8_t>(significantBits(value, width));
    }
}

void PStatisticsProcessor::accumulate(Channel& channel, float sample, int bits) {
    channel.minimum = std::min(channel.minimum, sample);
    channel.maximum = std::max(channel.maximum, sample);
    channel.sum += sample;
    channel.absoluteSum += std::abs(sample);
    channel.bits = std::max(channel.bits, bits);
    channel.windowPower += static_cast<double>(sample) * sample;
    if (++channel.windowCount < windowLength) return;
    fullWindow = true;
    channel.windowCount = 0;
    channel.smallestPower = std::min(channel.smallestPower, channel.windowPower);
    channel.largestPower = std::max(channel.largestPower, channel.windowPower);
    if (channel.windowPower > thresholdPower) {
        channel.powerAboveThreshold += channel.windowPower;
        ++channel.windowsAboveThreshold;
    }
    channel.windowPower = 0.0;
}

void PStatisticsProcessor::finish() {
    const int channelCount = getChannelCount();
    results.clear();
    for (int c = 0; c < channelCount; ++c) {
        Channel& channel = channels[static_cast<std::size_t>(c)];
        // A range shorter than one window: its partial window stands for all.
        if (!fullWindow) {
            channel.smallestPower = std::min(channel.smallestPower, channel.windowPower);
            channel.largestPower = std::max(channel.largestPower, channel.windowPower);
            channel.powerAboveThreshold = channel.windowPower;
            channel.windowsAboveThreshold = std::max(channel.windowsAboveThreshold, 1);
        }
        results.push_back(resultOf(channel, work->getLength()));
    }
    if (resultDestination) *resultDestination = results;
}

// The resolution of the material is the finest bit its samples use. The smallest step between
// neighbouring samples would tell it only where the signal moves by a single step somewhere:
// a 24-bit sine rarely does and read as 17 bits.
int PStatisticsProcessor::significantBits(float sample) {
    const auto word = std::bit_cast<std::uint32_t>(sample);
    const int exponent = static_cast<int>((word >> 23) & 0xFF);
    const std::uint32_t fraction = word & 0x7FFFFF;
    // Zero needs no bit; infinities and NaN tell nothing of the material.
    if (exponent == 0xFF || (exponent == 0 && fraction == 0)) return 0;
    // Subnormals lie far below the finest 32-bit step.
    if (exponent == 0) return maximumBits;
    const std::uint32_t significand = fraction | 0x800000;
    // The sample is a whole multiple of 2^lowest and of no finer power of two.
    const int lowest = exponent - 127 - 23 + std::countr_zero(significand);
    return std::clamp(1 - lowest, 1, maximumBits);
}

int PStatisticsProcessor::significantBits(std::int32_t sample, int width) {
    if (sample == 0) return 0;
    return std::max(width - std::countr_zero(static_cast<std::uint32_t>(sample)), 0);
}

float PStatisticsProcessor::decibelsOfWindowPower(double power) const {
    if (std::abs(power) <= 1e-32) return noPower;
    return static_cast<float>(10.0 * std::log10(power / windowLength));
}

PStatisticsResult PStatisticsProcessor::resultOf(const Channel& channel, std::int64_t frames) const {
    PStatisticsResult result;
    result.minimum = channel.minimum;
    result.maximum = channel.maximum;
    result.dcOffset = static_cast<float>(channel.sum / static_cast<double>(frames));
    if (channel.absoluteSum > 1e-32 && std::abs(channel.sum) > 1e-32)
        result.dcOffsetPercent = static_cast<float>(channel.sum * (100.0 / channel.absoluteSum));
    result.resolutionBits = static_cast<float>(channel.bits);
    result.smallestRmsPower = decibelsOfWindowPower(channel.smallestPower);
    result.largestRmsPower = decibelsOfWindowPower(channel.largestPower);
    result.averageRmsPower = std::abs(channel.powerAboveThreshold) > 1e-32
                                 ? static_cast<float>(10.0 * std::log10(channel.powerAboveThreshold /
                                                                        channel.windowsAboveThreshold / windowLength))
                                 : noPower;
    result.sampleRate = static_cast<float>(sampleRate);
    return result;
}
