#pragma once

// One statistics run: per channel the extremes, sums, the finest bit its
// samples use and the powers of consecutive RMS windows, which run on across
// blocks. The last block turns them into one result per channel.

#include "audiofile/AudioSampleKernels.h"
#include "audioprocess/PAudioBlockProcessor.h"
#include "audioprocess/analysis/PStatisticsResult.h"

#include <array>
#include <cstdint>
#include <vector>

class PStatisticsProcessor : public PAudioBlockProcessor {
public:
    static constexpr int maximumChannels { 8 };
    static constexpr float noPower { -1000.0f };
    static constexpr int maximumBits { 32 };

    // The window width in ms and the threshold of the average in dB; the
    // sample rate sizes the window. The samples' resolution is found in the
    // form the clip stores them in: integers as the file holds them, floats as they are.
    PStatisticsProcessor(PAudioWork* work, std::int32_t windowMilliseconds, std::int32_t thresholdDecibels,
                         double sampleRate, AudioSampleKernels::Kind stored = AudioSampleKernels::Kind::f32);

    int process(float* frames, int count) override;

    // The bits a sample needs: the least depth d at which it is a whole multiple of
    // 2^-(d-1), full scale being -1 .. 1 (1/32768 needs 16); 0 for zero, at most 32.
    static int significantBits(float sample);
    // The bits an integer sample of the width uses: the width less its trailing zero
    // bits (1 of 16 bits needs 16, 256 needs 8); 0 for zero.
    static int significantBits(std::int32_t sample, int width);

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
        // The most significant bits any sample needed so far.
        int bits { 0 };
        double windowPower { 0.0 };
        std::int32_t windowCount { 0 };
        double smallestPower { 3.4028235e38 };
        double largestPower { -3.4028235e38 };
        double powerAboveThreshold { 0.0 };
        std::int32_t windowsAboveThreshold { 0 };
    };

    void accumulate(Channel& channel, float sample, int bits);
    // The bits each sample of the block uses, in the order of the block's samples.
    void countBits(const float* frames, int samples);
    void finish();
    PStatisticsResult resultOf(const Channel& channel, std::int64_t frames) const;
    float decibelsOfWindowPower(double power) const;

    std::array<Channel, maximumChannels> channels {};
    std::vector<PStatisticsResult> results;
    std::vector<PStatisticsResult>* resultDestination { nullptr };
    AudioSampleKernels::Kind stored { AudioSampleKernels::Kind::f32 };
    // The block as the clip stores it, and the bits of its samples.
    std::vector<std::uint8_t> storedBlock;
    std::vector<std::uint8_t> blockBits;
    double sampleRate { 0.0 };
    double thresholdPower { 0.0 };
    std::int32_t windowLength { 1 };
    bool fullWindow { false };
};
