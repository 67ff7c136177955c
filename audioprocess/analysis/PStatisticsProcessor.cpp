#include "audioprocess/analysis/PStatisticsProcessor.h"

#include "audioprocess/PAudioWork.h"

#include <algorithm>
#include <cmath>

PStatisticsProcessor::PStatisticsProcessor(PAudioWork* work, std::int32_t windowMilliseconds,
                                           std::int32_t thresholdDecibels, double sampleRate)
    : PAudioBlockProcessor(work), sampleRate(sampleRate) {
    windowLength = static_cast<std::int32_t>(windowMilliseconds * sampleRate * 0.001 + 0.5);
    if (windowLength < 1) windowLength = 1;
    thresholdPower = std::pow(10.0, thresholdDecibels / 10.0) * windowLength;
}

int PStatisticsProcessor::process(float* frames, int count) {
    const int channelCount = getChannelCount();
    if (channelCount > maximumChannels || channelCount < 1) return failed;
    for (int c = 0; c < channelCount; ++c) {
        Channel& channel = channels[static_cast<std::size_t>(c)];
        for (int frame = 0; frame < count; ++frame) accumulate(channel, frames[frame * channelCount + c]);
    }
    if (work && getPosition() + count == work->getLength()) finish();
    return goOn;
}

void PStatisticsProcessor::accumulate(Channel& channel, float sample) {
    channel.minimum = std::min(channel.minimum, sample);
    channel.maximum = std::max(channel.maximum, sample);
    channel.sum += sample;
    channel.absoluteSum += std::abs(sample);
    const double step = std::abs(static_cast<double>(sample) - channel.previous);
    if (step > 1e-12 && step < channel.smallestStep) channel.smallestStep = step;
    channel.previous = sample;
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
    result.resolutionBits = static_cast<float>(std::min(32.0, std::log2(2.0 / channel.smallestStep)));
    result.smallestRmsPower = decibelsOfWindowPower(channel.smallestPower);
    result.largestRmsPower = decibelsOfWindowPower(channel.largestPower);
    result.averageRmsPower = std::abs(channel.powerAboveThreshold) > 1e-32
                                 ? static_cast<float>(10.0 * std::log10(channel.powerAboveThreshold /
                                                                        channel.windowsAboveThreshold / windowLength))
                                 : noPower;
    result.sampleRate = static_cast<float>(sampleRate);
    return result;
}
