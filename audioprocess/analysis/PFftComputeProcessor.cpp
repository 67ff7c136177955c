#include "audioprocess/analysis/PFftComputeProcessor.h"

#include "audioprocess/PAudioWork.h"
#include "audioprocess/dsp/MClassicFFT.h"
#include "audioprocess/dsp/MHartleyFFT.h"
#include "audioprocess/dsp/MRiscFFT.h"
#include "engine/MWindowFilter.h"

#include <algorithm>
#include <limits>

namespace {

void releaseWindow(MWindowFilter* filter) {
    if (filter) filter->release();
}

std::unique_ptr<MSpectrumTransform> makeTransform(std::int32_t method, int size) {
    if (method == 0) return std::make_unique<MClassicFFT>();
    if (method == 1) return std::make_unique<MHartleyFFT>();
    return std::make_unique<MRiscFFT>(size);
}

}  // namespace

PFftComputeProcessor::PFftComputeProcessor(PAudioWork* work, const PFftSettings& chosen, double sampleRate,
                                           Delivery delivery)
    : PAudioBlockProcessor(work), settings(chosen), delivery(std::move(delivery)), window(nullptr, &releaseWindow) {
    size = std::max(settings.size, 2);
    // An overlap of a whole window or more would never move on.
    settings.overlap = std::clamp(settings.overlap, 0, size - 1);
    hop = size - settings.overlap;
    binWidth = sampleRate / size;
    const std::int64_t length = work ? work->getLength() : 0;
    windowsTotal = length >= settings.overlap ? (length - settings.overlap) / hop : 0;
    setBlockSize(size);
    fft = makeTransform(settings.method, size);
    if (settings.window != 0) window.reset(new MWindowFilter(static_cast<std::uint32_t>(settings.window), size));
    const auto n = static_cast<std::size_t>(size);
    fftBuffer.assign(2 * n + 1, 0.0f);
    history1.assign(n, 0.0f);
    scratch1.assign(n, 0.0f);
    sum1.assign(n / 2, 0.0f);
    if (stereo()) {
        history2.assign(n, 0.0f);
        scratch2.assign(n, 0.0f);
        sum2.assign(n / 2, 0.0f);
    }
}

PFftComputeProcessor::~PFftComputeProcessor() = default;

void PFftComputeProcessor::extract(const float* frames, int from, int count, int at) {
    const int channels = getChannelCount();
    for (int i = 0; i < count; ++i) {
        const float* frame = frames + static_cast<std::ptrdiff_t>(from + i) * channels;
        const auto slot = static_cast<std::size_t>(at + i);
        switch (channels < 2 ? PFftSettings::monoSource : settings.mode) {
        case PFftSettings::mixedChannels: history1[slot] = (frame[0] + frame[1]) * 0.5f; break;
        case PFftSettings::rightChannel: history1[slot] = frame[1]; break;
        case PFftSettings::bothChannels:
            history1[slot] = frame[0];
            history2[slot] = frame[1];
            break;
        default: history1[slot] = frame[0]; break;
        }
    }
}

int PFftComputeProcessor::process(float* frames, int count) {
    if (done) return stop;
    if (getPosition() == 0) {
        if (count < size) return failed;
        largest = std::numeric_limits<float>::lowest();
        fill = 0;
    }
    if (fill + count < size) {
        extract(frames, 0, count, fill);
        fill += count;
    } else {
        int read = size - fill;
        extract(frames, 0, read, fill);
        for (;;) {
            accumulateWindow(history1, scratch1, sum1);
            if (stereo()) accumulateWindow(history2, scratch2, sum2);
            if (++windowsDone >= windowsTotal) return finish();
            const auto keep = static_cast<std::ptrdiff_t>(settings.overlap);
            std::copy(history1.end() - keep, history1.end(), history1.begin());
            if (stereo()) std::copy(history2.end() - keep, history2.end(), history2.begin());
            const int unread = count - read;
            if (unread + settings.overlap < size) {
                extract(frames, read, unread, settings.overlap);
                fill = settings.overlap + unread;
                break;
            }
            extract(frames, read, hop, settings.overlap);
            read += hop;
        }
    }
    if (work && getPosition() + count >= work->getLength()) return finish();
    return goOn;
}

void PFftComputeProcessor::accumulateWindow(const std::vector<float>& history, std::vector<float>& scratch,
                                            std::vector<float>& sum) {
    if (window) {
        window->apply(history.data(), scratch.data(), size);
        std::copy(scratch.begin(), scratch.end(), fftBuffer.begin());
    } else {
        std::copy(history.begin(), history.end(), fftBuffer.begin());
    }
    if (!fft->transform(true, fftBuffer.data(), fftBuffer.data(), size)) return;
    fft->getMagnitudes(fftBuffer.data(), scratch.data(), size);
    for (int k = 0; k + 2 <= size / 2; ++k) {
        const auto bin = static_cast<std::size_t>(k);
        sum[bin] += scratch[bin + 1];
        largest = std::max(largest, sum[bin]);
    }
}

int PFftComputeProcessor::finish() {
    done = true;
    if (windowsDone == 0) return stop;
    const std::size_t count = static_cast<std::size_t>(size / 2 - 1);
    // All-zero sums stay zero rather than becoming NaN.
    const float divisor =
        settings.normalized != 0 ? (largest > 0.0f ? largest : 1.0f) : static_cast<float>(windowsDone);
    sum1.resize(count);
    for (float& value : sum1) value /= divisor;
    if (stereo()) {
        sum2.resize(count);
        for (float& value : sum2) value /= divisor;
    }
    if (delivery) delivery(sum1, stereo() ? sum2 : std::vector<float>(), binWidth);
    return stop;
}
