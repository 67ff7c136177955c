#pragma once

// One statistics run: per channel the extremes, sums, smallest step between
// samples and the powers of consecutive RMS windows, which run on across
// blocks. The last block turns them into one result per channel.

#include "audioprocess/PAudioBlockProcessor.h"
#include "audioprocess/analysis/PStatisticsResult.h"

#include <array>
#include <cstdint>
#include <vector>

class PStatisticsProcessor : public PAudioBlockProcessor {
public:
    static constexpr int maximumChannels { 8 };
    static constexpr float noPower { -1000.0f };

    // The window width in ms and the threshold of the average in dB; the
    // sample rate sizes the window.
    PStatisticsProcessor(PAudioWork* work, std::int32_t windowMilliseconds, std::int32_t thresholdDecibels,
                         double sampleRate);

    int process(float* frames, int count) override;

    std::int32_t getWindowLength() const { return windowLength; }
    double getThresholdPower() const { return thresholdPower; }
    // Where the results are copied when the last block went through (not owned).
    void setResultDestination(std::vector<PStatisticsResult>* destination) { resultDestination = destination; }
    // One result per channel once the last block went through; empty before.
    const std::vector<PStatisticsResult>& getResults() const { return results; }

private:
    struct Channel {
        float minimum { 3.4028235e38f };
        float maximum { -3.4028235e38f };
        double sum { 0.0 };
        double absoluteSum { 0.0 };
        double smallestStep { 2.0 };
        float previous { 2.0f };
        double windowPower { 0.0 };
        std::int32_t windowCount { 0 };
        double smallestPower { 3.4028235e38 };
        double largestPower { -3.4028235e38 };
        double powerAboveThreshold { 0.0 };
        std::int32_t windowsAboveThreshold { 0 };
    };

    void accumulate(Channel& channel, float sample);
    void finish();
    PStatisticsResult resultOf(const Channel& channel, std::int64_t frames) const;
    float decibelsOfWindowPower(double power) const;

    std::array<Channel, maximumChannels> channels {};
    std::vector<PStatisticsResult> results;
    std::vector<PStatisticsResult>* resultDestination { nullptr };
    double sampleRate { 0.0 };
    double thresholdPower { 0.0 };
    std::int32_t windowLength { 1 };
    bool fullWindow { false };
};
