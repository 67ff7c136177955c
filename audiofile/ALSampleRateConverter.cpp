#include "audiofile/ALSampleRateConverter.h"

#include "collect/FClass.h"

#include <algorithm>
#include <cmath>
#include <numbers>

TARVEX_DEFINE_CLASS(ALSampleRateConverter, CmObject, 0)

namespace {

constexpr int tableLength = ALSampleRateConverter::zeroCrossings * ALSampleRateConverter::tableResolution + 1;
constexpr int side = ALSampleRateConverter::zeroCrossings;
// Past and waiting samples, a whole block, the tail appended at the end of a stream, and one spare.
constexpr std::int64_t channelBufferLength = 2 * side + ALSampleRateConverter::sincBlockFrames + side + 1;
constexpr double besselPrecision = 1e-21;
constexpr double defaultInRate = 44100.0;
constexpr double defaultOutRate = 48000.0;

// Linear results go to integers by truncation toward zero.
template <class Sample>
Sample fromLinear(double value) {
    return static_cast<Sample>(value);
}
template <>
float fromLinear<float>(double value) {
    return static_cast<float>(value);
}

// Sinc results: floats as they are, 16-bit clamped and rounded half away from zero.
template <class Sample>
Sample fromSinc(double value);
template <>
float fromSinc<float>(double value) {
    return static_cast<float>(value);
}
template <>
std::int16_t fromSinc<std::int16_t>(double value) {
    if (value >= 32767.0) return 32767;
    if (value <= -32768.0) return -32768;
    return static_cast<std::int16_t>(value > 0.0 ? value + 0.5 : value - 0.5);
}

// One linear pass; Channels 0 stands for any count. Outputs need both neighbours:
// the block's last sample is only the left neighbour of the next block's first.
template <class Sample, int Channels>
std::int64_t linearPass(const Sample* input, Sample* output, std::int64_t frames, int channelCount, double step,
                        double& position, float* held) {
    const int ch = Channels > 0 ? Channels : channelCount;
    std::int64_t produced = 0;
    while (true) {
        const double whole = std::floor(position);
        const auto i = static_cast<std::int64_t>(whole);
        if (i >= frames - 1) break;
        const double f = position - whole;
        for (int c = 0; c < ch; ++c) {
            const double left = i < 0 ? held[c] : static_cast<double>(input[i * ch + c]);
            const double right = input[(i + 1) * ch + c];
            output[produced * ch + c] = fromLinear<Sample>((1.0 - f) * left + f * right);
        }
        ++produced;
        position += step;
    }
    return produced;
}

}  // namespace

// A linear block yields at most one output more than its input frames times the
// factor. The (n + 10) allowance covers that only while the rate falls by less
// than about ten times; below, the estimate would fall one frame short.
std::int64_t srcOutputFrameCount(std::int64_t n, double inRate, double outRate, bool quality) {
    if (inRate <= 0.0 || outRate <= 0.0) return 0;
    const double factor = outRate / inRate;
    if (quality) return static_cast<std::int64_t>(factor * static_cast<double>(n + 16) + 20.0);
    const auto estimate = static_cast<std::int64_t>(factor * static_cast<double>(n + 10));
    return std::max(estimate, static_cast<std::int64_t>(factor * static_cast<double>(n)) + 2);
}

std::int64_t srcInputFrameCount(std::int64_t n, double inRate, double outRate) {
    if (outRate <= 0.0) return 0;
    return static_cast<std::int64_t>(inRate / outRate * static_cast<double>(n));
}

ALSampleRateConverter::ALSampleRateConverter()
    : ALSampleRateConverter(1, defaultInRate, defaultOutRate, linearQuality) {
}

ALSampleRateConverter::ALSampleRateConverter(int channelCount, double inRate, double outRate, int quality)
    : inRate(inRate), outRate(outRate), quality(quality) {
    updateRatio();
    setChannelCount(channelCount);
}

void ALSampleRateConverter::setChannelCount(int count) {
    if (count != channels) {
        channels = count;
        linearHistory.assign(static_cast<std::size_t>(std::max(count, 0)), 0.0f);
        if (isSinc())
            channelBuffers.assign(static_cast<std::size_t>(std::max(count, 0)),
                                  std::vector<float>(static_cast<std::size_t>(channelBufferLength), 0.0f));
    }
    reset();
}

void ALSampleRateConverter::reset() {
    std::fill(linearHistory.begin(), linearHistory.end(), 0.0f);
    linearCarry = false;
    linearPhase = 0.0;
    totalIn = 0;
    totalOut = 0;
    sincPhase = 0.0;
    prime = isSinc();
    bufferedFrames = 0;
    centre = side;
}

void ALSampleRateConverter::setRates(double newInRate, double newOutRate) {
    inRate = newInRate;
    outRate = newOutRate;
}

void ALSampleRateConverter::updateRatio() {
    double newRatio = inRate > 0.0 && outRate > 0.0 ? inRate / outRate : 0.0;
    if (newRatio < smallestRatio || newRatio > largestRatio) newRatio = 0.0;
    const bool changed = newRatio != ratio;
    ratio = newRatio;
    if (ratio != 0.0 && isSinc() && changed) {
        sincStep = tableResolution * ratio;
        buildFilterTable(cutoffForRatio());
    }
}

double ALSampleRateConverter::cutoffForRatio() const {
    return ratio > 1.0 ? 0.5 / ratio : 0.5;
}

double ALSampleRateConverter::besselI0(double x) {
    double sum = 1.0;
    double term = 1.0;
    const double half = x / 2.0;
    for (int k = 1;; ++k) {
        const double factor = half / k;
        term *= factor * factor;
        sum += term;
        if (term < besselPrecision * sum) return sum;
    }
}

// Taps at whole-sample distances sum to 1, so a constant passes unchanged.
void ALSampleRateConverter::buildFilterTable(double cutoff) {
    std::vector<double> h(tableLength);
    const double w = 2.0 * std::numbers::pi * cutoff / tableResolution;
    const double window = besselI0(kaiserBeta);
    h[0] = 1.0;
    for (int i = 1; i < tableLength; ++i) {
        const double x = static_cast<double>(i) / (tableLength - 1);
        h[i] = std::sin(w * i) / (w * i) * besselI0(kaiserBeta * std::sqrt(1.0 - x * x)) / window;
    }
    double wholeTaps = h[0];
    for (int k = 1; k <= zeroCrossings; ++k) wholeTaps += 2.0 * h[k * tableResolution];
    filter.resize(tableLength);
    difference.resize(tableLength);
    for (int i = 0; i < tableLength; ++i) filter[i] = static_cast<float>(h[i] / wholeTaps);
    for (int i = 0; i < tableLength - 1; ++i) difference[i] = filter[i + 1] - filter[i];
    difference[tableLength - 1] = -filter[tableLength - 1];
}

std::int64_t ALSampleRateConverter::processFloat(const float* input, float* output, std::int64_t frames,
                                                 int channelCount, bool last) {
    if (ratio == 0.0 || channelCount < 1 || channelCount != channels || frames < 0) return 0;
    return isSinc() ? processSinc(input, output, frames, last) : processLinear(input, output, frames, channelCount);
}

std::int64_t ALSampleRateConverter::process16(const std::int16_t* input, std::int16_t* output, std::int64_t frames,
                                              int channelCount, bool last) {
    if (ratio == 0.0 || channelCount < 1 || channelCount > 2 || channelCount != channels || frames < 0) return 0;
    return isSinc() ? processSinc(input, output, frames, last) : processLinear(input, output, frames, channelCount);
}

std::int64_t ALSampleRateConverter::process8(const std::uint8_t* input, std::uint8_t* output, std::int64_t frames,
                                             int channelCount) {
    if (ratio == 0.0 || channelCount < 1 || channelCount > 2 || channelCount != channels || frames < 0) return 0;
    return processLinear(input, output, frames, channelCount);
}

// Raising the rate, the output lags the input by one sample: the first output is
// the silent sample before the stream. From a ratio of 1 on the first output is
// the first input sample.
template <class Sample>
std::int64_t ALSampleRateConverter::processLinear(const Sample* input, Sample* output, std::int64_t frames,
                                                  int channelCount) {
    if (frames == 0) return 0;
    if (!linearCarry) {
        linearPhase = ratio < 1.0 ? -1.0 : 0.0;
        std::fill(linearHistory.begin(), linearHistory.end(), 0.0f);
    }
    float* held = linearHistory.data();
    std::int64_t produced = 0;
    if (channelCount == 1)
        produced = linearPass<Sample, 1>(input, output, frames, channelCount, ratio, linearPhase, held);
    else if (channelCount == 2)
        produced = linearPass<Sample, 2>(input, output, frames, channelCount, ratio, linearPhase, held);
    else
        produced = linearPass<Sample, 0>(input, output, frames, channelCount, ratio, linearPhase, held);
    for (int c = 0; c < channelCount; ++c) held[c] = static_cast<float>(input[(frames - 1) * channelCount + c]);
    linearPhase -= static_cast<double>(frames);
    linearCarry = true;
    totalIn += frames;
    totalOut += produced;
    return produced;
}

// Blocks longer than the filter's buffers are converted in pieces; only the
// final piece ends the stream.
template <class Sample>
std::int64_t ALSampleRateConverter::processSinc(const Sample* input, Sample* output, std::int64_t frames, bool last) {
    std::int64_t done = 0;
    std::int64_t produced = 0;
    do {
        const std::int64_t piece = std::min(frames - done, sincBlockFrames);
        const bool lastPiece = last && done + piece == frames;
        produced += processSincBlock(input + done * channels, output + produced * channels, piece, lastPiece);
        done += piece;
    } while (done < frames);
    return produced;
}

template <class Sample>
std::int64_t ALSampleRateConverter::processSincBlock(const Sample* input, Sample* output, std::int64_t frames,
                                                     bool last) {
    totalIn += frames;
    if (prime) {
        if (frames == 0) return 0;
        // A new stream starts with its first sample repeated as its past.
        for (int c = 0; c < channels; ++c) std::fill_n(channelBuffers[c].begin(), side, static_cast<float>(input[c]));
        bufferedFrames = side;
        centre = side;
        prime = false;
    }
    std::int64_t end = bufferedFrames + frames;
    for (int c = 0; c < channels; ++c) {
        float* buffer = channelBuffers[c].data();
        for (std::int64_t i = 0; i < frames; ++i)
            buffer[bufferedFrames + i] = static_cast<float>(input[i * channels + c]);
        // The final sample repeated lets the waiting samples through at the end of the stream.
        if (last && end > 0) std::fill_n(buffer + end, side, buffer[end - 1]);
    }
    if (last && end > 0) end += side;
    std::int64_t produced = runSincFilter(output, end);
    const std::int64_t from = centre - side;
    for (int c = 0; c < channels; ++c) {
        float* buffer = channelBuffers[c].data();
        std::copy(buffer + from, buffer + end, buffer);
    }
    bufferedFrames = end - from;
    centre = side;
    totalOut += produced;
    if (last) produced = keepExpectedOutputs(produced);
    return produced;
}

template <class Sample>
std::int64_t ALSampleRateConverter::runSincFilter(Sample* output, std::int64_t end) {
    const std::int64_t lastCentre = end - 1 - side;
    auto normalise = [this] {
        const double whole = std::floor(sincPhase / tableResolution);
        centre += static_cast<std::int64_t>(whole);
        sincPhase -= whole * tableResolution;
    };
    float left[side];
    float right[side];
    std::int64_t produced = 0;
    normalise();
    while (centre <= lastCentre) {
        const auto leftIndex = static_cast<int>(sincPhase);
        const auto leftFraction = static_cast<float>(sincPhase - leftIndex);
        const double rightPhase = tableResolution - sincPhase;
        const auto rightIndex = static_cast<int>(rightPhase);
        const auto rightFraction = static_cast<float>(rightPhase - rightIndex);
        for (int k = 0; k < side; ++k) {
            const int l = leftIndex + k * tableResolution;
            const int r = rightIndex + k * tableResolution;
            left[k] = filter[l] + difference[l] * leftFraction;
            right[k] = filter[r] + difference[r] * rightFraction;
        }
        for (int c = 0; c < channels; ++c) {
            const float* x = channelBuffers[c].data() + centre;
            double sum = 0.0;
            for (int k = 0; k < side; ++k) sum += left[k] * x[-k] + right[k] * x[k + 1];
            output[produced * channels + c] = fromSinc<Sample>(sum);
        }
        ++produced;
        sincPhase += sincStep;
        normalise();
    }
    // A centre beyond the samples at hand waits, as phase, for the next block.
    const std::int64_t limit = std::max(end - side, static_cast<std::int64_t>(side));
    if (centre > limit) {
        sincPhase += static_cast<double>(centre - limit) * tableResolution;
        centre = limit;
    }
    return produced;
}

// The repeated tail would add outputs past the stream's end: they are dropped.
std::int64_t ALSampleRateConverter::keepExpectedOutputs(std::int64_t produced) {
    const auto expected = static_cast<std::int64_t>(outRate / inRate * static_cast<double>(totalIn));
    const std::int64_t surplus = std::min(std::max<std::int64_t>(totalOut - expected, 0), produced);
    totalOut -= surplus;
    return produced - surplus;
}
