#pragma once

// Changes the sample rate of interleaved frames block by block, carrying its
// state from one block to the next so that consecutive blocks join seamlessly.
// Quality 0 interpolates linearly; quality 1 uses a Kaiser-windowed sinc of 16
// zero crossings a side, tabled 512 times per input sample. Floats, unsigned
// 8-bit and signed 16-bit samples; 8-bit samples always convert linearly.
//
// One converter serves one stream: it is never shared, and an owner that
// starts another stream resets it.

#include "collect/CmObject.h"

#include <cstdint>
#include <vector>

// Output frames to allow for n input frames: (outRate / inRate) × (n + 16) + 20
// with quality, (outRate / inRate) × (n + 10) without, truncated; never less
// than a linear block can yield.
std::int64_t srcOutputFrameCount(std::int64_t n, double inRate, double outRate, bool quality);
// Input frames behind n output frames: (inRate / outRate) × n, truncated.
std::int64_t srcInputFrameCount(std::int64_t n, double inRate, double outRate);

class ALSampleRateConverter : public CmObject {
    TARVEX_CLASS(ALSampleRateConverter)

    static constexpr int linearQuality = 0;
    static constexpr int sincQuality = 1;
    // Ratios (input per output sample) outside these make the converter unusable.
    static constexpr double smallestRatio = 0.01;
    static constexpr double largestRatio = 100.0;
    static constexpr int zeroCrossings = 16;
    static constexpr int tableResolution = 512;
    static constexpr double kaiserBeta = 8.96;
    // Frames the sinc filter takes at once; longer blocks are converted in pieces.
    static constexpr std::int64_t sincBlockFrames = 65536;

    // Mono, linear, 44100 Hz to 48000 Hz.
    ALSampleRateConverter();
    ALSampleRateConverter(int channels, double inRate, double outRate, int quality);
    ALSampleRateConverter(const ALSampleRateConverter& other) = default;
    ALSampleRateConverter& operator=(const ALSampleRateConverter&) = delete;

    // The same rates, channels, quality and carried state.
    CmObject* clone() const override { return new ALSampleRateConverter(*this); }

    // Starts a new stream with that many channels.
    void setChannelCount(int count);
    // Starts a new stream.
    void reset();
    // The owner sets the rates, then updates the ratio; the carried state stays.
    void setRates(double newInRate, double newOutRate);
    void updateRatio();

    // Convert one block and answer the output frames written: 0 while unusable
    // (ratio 0) and for unsupported channel counts (float: any above 0; 8 and
    // 16-bit: 1 or 2). last ends the stream (sinc quality flushes its tail).
    // The output holds at least srcOutputFrameCount frames.
    std::int64_t processFloat(const float* input, float* output, std::int64_t frames, int channelCount, bool last);
    std::int64_t process16(const std::int16_t* input, std::int16_t* output, std::int64_t frames, int channelCount,
                           bool last);
    std::int64_t process8(const std::uint8_t* input, std::uint8_t* output, std::int64_t frames, int channelCount);

    double getInRate() const { return inRate; }
    double getOutRate() const { return outRate; }
    // Input samples per output sample; 0 marks the converter unusable.
    double getRatio() const { return ratio; }
    int getChannelCount() const { return channels; }
    int getQuality() const { return quality; }
    std::int64_t getTotalIn() const { return totalIn; }
    std::int64_t getTotalOut() const { return totalOut; }

    // I0, the modified Bessel function of the first kind of order 0.
    static double besselI0(double x);

private:
    bool isSinc() const { return quality != linearQuality; }
    void buildFilterTable(double cutoff);
    double cutoffForRatio() const;
    template <class Sample>
    std::int64_t processLinear(const Sample* input, Sample* output, std::int64_t frames, int channelCount);
    template <class Sample>
    std::int64_t processSinc(const Sample* input, Sample* output, std::int64_t frames, bool last);
    template <class Sample>
    std::int64_t processSincBlock(const Sample* input, Sample* output, std::int64_t frames, bool last);
    template <class Sample>
    std::int64_t runSincFilter(Sample* output, std::int64_t end);
    std::int64_t keepExpectedOutputs(std::int64_t produced);

    double inRate { 44100.0 };
    double outRate { 48000.0 };
    double ratio { 0.0 };
    // Linear: the position of the next output, in input samples from the block's first.
    double linearPhase { 0.0 };
    std::vector<float> linearHistory;  // the previous block's last frame
    int channels { 0 };
    bool linearCarry { false };
    int quality { linearQuality };
    // Sinc: the position of the next output past the centre sample, in table units.
    double sincPhase { 0.0 };
    double sincStep { 0.0 };
    bool prime { false };
    std::vector<float> filter;  // h: 16 × 512 + 1 taps
    std::vector<float> difference;  // d[i] = h[i + 1] - h[i]
    // Per channel: the past and waiting samples, then the new block.
    std::vector<std::vector<float>> channelBuffers;
    std::int64_t bufferedFrames { 0 };  // samples held in each channel buffer
    std::int64_t centre { 0 };  // buffer index of the next centre sample
    std::int64_t totalIn { 0 };
    std::int64_t totalOut { 0 };
};
