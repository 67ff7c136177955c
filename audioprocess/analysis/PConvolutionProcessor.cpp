#include "audioprocess/analysis/PConvolutionProcessor.h"

#include "audio/PAudioClip.h"
#include "audiofile/AudioAccessor.h"
#include "audiofile/AudioStream.h"
#include "audioprocess/PAudioProcess.h"
#include "audioprocess/PAudioWork.h"
#include "audioprocess/analysis/PSpectrumScale.h"
#include "audioprocess/dsp/MHartleyFFT.h"
#include "audioprocess/dsp/MRiscFFT.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

std::atomic<bool> hartleyForced { false };
constexpr float singleE { 2.7182817f };

}  // namespace

void PConvolutionProcessor::forceHartley(bool on) {
    hartleyForced = on;
}

PConvolutionProcessor::PConvolutionProcessor(PAudioWork* work, AudioStream* stream,
                                             const PConvolutionSettings& settings, double sampleRate)
    : PAudioBlockProcessor(work), impulse(stream), settings(settings), sampleRate(sampleRate) {
    if (stream) stream->retain();
}

PConvolutionProcessor::~PConvolutionProcessor() = default;

int PConvolutionProcessor::blockLengthFor(std::int64_t keptLength) {
    return PSpectrumScale::nearestPowerOfTwo(static_cast<double>(keptLength));
}

PConvolutionProcessor::Shaped PConvolutionProcessor::loadImpulse(AudioStream* stream, double sampleRate,
                                                                 const PConvolutionSettings& settings) {
    Shaped shaped;
    if (!stream) return shaped;
    const FSharedHolder<AudioAccessor> reader(new AudioAccessor(stream, 0, false));
    if (!reader->isValid()) return shaped;
    PAudioProcess::prepareFloatAccessor(reader.get());
    const double streamRate = stream->getSampleRate();
    reader->setSampleRate(static_cast<float>(sampleRate));
    const int channels = reader->getChannelCount();
    const std::int64_t streamLength = stream->getLength();
    const auto length = static_cast<std::int64_t>(
        streamRate > 0 ? std::ceil(static_cast<double>(streamLength) * sampleRate / streamRate) : streamLength);
    if (channels < 1 || length < 1) return shaped;
    shaped.samples.assign(static_cast<std::size_t>(length * channels), 0.0f);
    reader->setPosition(0);
    if (reader->readFrames(length, shaped.samples.data()) < 1) {
        shaped.samples.clear();
        return shaped;
    }
    shaped.channels = channels;
    const auto kept = static_cast<std::int64_t>(static_cast<double>(length) * settings.reverbLength);
    const auto rise = static_cast<std::int64_t>(static_cast<double>(length) * settings.firstReflectionLength);
    const float e5 = std::pow(singleE, -5.0f);
    const double h = (1.0 - settings.firstReflections) / (singleE - e5);
    const double j = (1.0 - settings.afterHall) / (singleE - e5);
    const auto scale = [&](std::int64_t n, double factor) {
        for (int c = 0; c < channels; ++c)
            shaped.samples[static_cast<std::size_t>(n * channels + c)] *= static_cast<float>(factor);
    };
    const std::int64_t riseEnd = std::min(kept, rise);
    for (std::int64_t n = 0; n < riseEnd; ++n)
        scale(n, 1.0 - h * singleE + h * std::exp(6.0 * static_cast<double>(n) / static_cast<double>(rise) - 5.0));
    if (kept > rise)
        for (std::int64_t n = rise; n < kept; ++n)
            scale(n, 1.0 - j * singleE +
                         j * std::exp(1.0 - 6.0 * static_cast<double>(n - rise) / static_cast<double>(kept - rise)));
    shaped.keptLength = kept;
    return shaped;
}

bool PConvolutionProcessor::begin() {
    if (!PAudioBlockProcessor::begin() || getChannelCount() > 2) return false;
    const Shaped shaped = loadImpulse(impulse.get(), sampleRate, settings);
    if (shaped.channels < 1 || shaped.channels > 2 || shaped.keptLength < 1) return false;
    return prepareSpectra(shaped);
}

bool PConvolutionProcessor::transform(bool forward, float* data) {
    return fft->transform(forward, data, data, transformSize);
}

bool PConvolutionProcessor::prepareSpectra(const Shaped& shaped) {
    blockLength = blockLengthFor(shaped.keptLength);
    transformSize = 2 * blockLength;
    setBlockSize(blockLength);
    const int used = std::min<std::int64_t>(blockLength, shaped.keptLength);
    // Which impulse channel feeds each spectrum; a second spectrum only for a stereo impulse in stereo mode.
    int sources[2] { 0, -1 };
    if (shaped.channels == 2) {
        if (settings.channelMode == PConvolutionSettings::stereoImpulse)
            sources[1] = 1;
        else if (settings.channelMode == PConvolutionSettings::leftImpulse)
            sources[0] = 1;
    }
    hartley = hartleyForced;
    fft = hartley ? std::unique_ptr<MSpectrumTransform>(new MHartleyFFT)
                  : std::unique_ptr<MSpectrumTransform>(new MRiscFFT(transformSize));
    for (int s = 0; s < 2; ++s) {
        if (sources[s] < 0) continue;
        std::vector<float>& spectrum = impulseSpectra[s];
        spectrum.assign(static_cast<std::size_t>(2 * transformSize), 0.0f);
        for (int n = 0; n < used; ++n)
            spectrum[static_cast<std::size_t>(n)] =
                shaped.samples[static_cast<std::size_t>(n * shaped.channels + sources[s])] *
                static_cast<float>(settings.gain);
        if (!transform(true, spectrum.data())) {
            if (hartley) return false;
            // Sizes the table transform refuses go through the Hartley transform.
            hartley = true;
            fft.reset(new MHartleyFFT);
            if (!transform(true, spectrum.data())) return false;
        }
        weightBands(spectrum.data());
    }
    if (sources[1] < 0) impulseSpectra[1] = impulseSpectra[0];
    const auto channels = static_cast<std::size_t>(getChannelCount());
    overlap.assign(static_cast<std::size_t>(blockLength) * channels, 0.0f);
    work.assign(channels, std::vector<float>(static_cast<std::size_t>(2 * transformSize), 0.0f));
    return true;
}

void PConvolutionProcessor::weightBands(float* spectrum) {
    const int low = static_cast<int>(600.0 * transformSize / sampleRate);
    const int high = static_cast<int>(2000.0 * transformSize / sampleRate);
    const auto weight = [&](int i) {
        return (i < low ? settings.lowBand : i < high ? settings.midBand : settings.highBand) * 0.01;
    };
    // Every frequency once: the packed pairs up to S/2 - 1, the Hartley pairs k and S - k up to S/2.
    const int last = hartley ? transformSize / 2 : transformSize / 2 - 1;
    for (int i = 0; i <= last; ++i) {
        double first = 0.0;
        double second = 0.0;
        fft->getBin(spectrum, i, first, second);
        fft->setBin(spectrum, i, first * weight(i), second * weight(i));
    }
}

void PConvolutionProcessor::multiply(float* signal, const float* spectrum) const {
    const int s = transformSize;
    if (hartley) {
        // The Hartley transform of a circular convolution:
        // Y[k] = (X[k] (H[k] + H[-k]) + X[-k] (H[k] - H[-k])) / 2.
        std::vector<float> x(signal, signal + s);
        for (int k = 0; k < s; ++k) {
            const int m = (s - k) % s;
            signal[k] = 0.5f * (x[static_cast<std::size_t>(k)] * (spectrum[k] + spectrum[m]) +
                                x[static_cast<std::size_t>(m)] * (spectrum[k] - spectrum[m]));
        }
        return;
    }
    // Entry 0 and 1 are two real values, DC and Nyquist, not one complex number.
    signal[0] *= spectrum[0];
    signal[1] *= spectrum[1];
    for (int k = 1; k < s / 2; ++k) {
        const float re = signal[2 * k] * spectrum[2 * k] - signal[2 * k + 1] * spectrum[2 * k + 1];
        const float im = signal[2 * k] * spectrum[2 * k + 1] + signal[2 * k + 1] * spectrum[2 * k];
        signal[2 * k] = re;
        signal[2 * k + 1] = im;
    }
}

int PConvolutionProcessor::process(float* frames, int count) {
    const int channels = getChannelCount();
    if (count > blockLength || work.empty()) return failed;
    for (int c = 0; c < channels; ++c) {
        std::vector<float>& y = work[static_cast<std::size_t>(c)];
        std::fill(y.begin(), y.end(), 0.0f);
        for (int i = 0; i < count; ++i) y[static_cast<std::size_t>(i)] = frames[i * channels + c];
        if (!transform(true, y.data())) return failed;
        multiply(y.data(), impulseSpectra[std::min(c, 1)].data());
        if (!transform(false, y.data())) return failed;
        for (int i = 0; i < count; ++i)
            frames[i * channels + c] =
                y[static_cast<std::size_t>(i)] + overlap[static_cast<std::size_t>(i * channels + c)];
        // What reaches past this block is added to the next one: the frames of this block
        // beyond count carry the rest of the earlier overlap.
        for (int i = 0; i < blockLength; ++i) {
            const auto slot = static_cast<std::size_t>(i * channels + c);
            const float carried =
                i + count < blockLength ? overlap[static_cast<std::size_t>((i + count) * channels + c)] : 0.0f;
            overlap[slot] = y[static_cast<std::size_t>(count + i)] + carried;
        }
    }
    return goOn;
}
