#include "audioprocess/analysis/PSpectrogramProcessor.h"

#include "audioprocess/PAudioWork.h"
#include "audioprocess/analysis/PSpectrogramDisplayView.h"
#include "audioprocess/analysis/PSpectrumScale.h"
#include "audioprocess/dsp/MRiscFFT.h"
#include "collect/UTranslationRecord.h"
#include "engine/MWindowFilter.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UDocWindow.h"

#include <algorithm>

namespace {

UTranslationRecord spectrogramTitle { "Spectrogram" };
constexpr std::uint32_t spectrogramWindowStyle { 255 };

}  // namespace

int PSpectrogramProcessor::usableSize(int stored) {
    return std::clamp(PSpectrumScale::nearestPowerOfTwo(stored), PSpectrogramSettings::smallestSize,
                      PSpectrogramSettings::largestSize);
}

PSpectrogramDisplayView* PSpectrogramProcessor::openDisplay(int binCount, double frequencyResolution,
                                                            double timeResolution) {
    auto* window =
        new UDocWindow(URect(0, 0, 420, 220), spectrogramWindowStyle, getTranslatedString(&spectrogramTitle));
    window->setSizeLimits(URect(340, 130, 2000, 300));
    auto* view = new PSpectrogramDisplayView(
        URect(0, 0, window->getClientRect().getWidth(), window->getClientRect().getHeight()), binCount,
        frequencyResolution, timeResolution);
    window->addSubview(view);
    window->show();
    if (UDesktop* desktop = UDesktop::get()) desktop->addOwnedWindow(window);
    return view;
}

PSpectrogramProcessor::PSpectrogramProcessor(PAudioWork* work, const PSpectrogramSettings& settings, double sampleRate,
                                             DisplayMaker maker)
    : PAudioBlockProcessor(work), maker(maker ? maker : &PSpectrogramProcessor::openDisplay) {
    size = usableSize(settings.fftSize);
    // An overlap of a whole frame would never move on.
    overlap = std::clamp(settings.overlap, 0, size - 1);
    frequencyResolution = sampleRate / size;
    timeResolution = (size - overlap) / sampleRate * 1000.0;
    // The magnitudes fill N/2 values; a maximum above half the rate would read past them.
    binCount = frequencyResolution > 0 ? static_cast<int>(settings.maxFrequency / frequencyResolution) : 0;
    binCount = std::clamp(binCount, 0, size / 2);
    if (settings.windowType >= 1 && settings.windowType <= 3)
        window = new MWindowFilter(static_cast<std::uint32_t>(settings.windowType), size);
    fft = std::make_unique<MRiscFFT>(size);
    frame.assign(static_cast<std::size_t>(size), 0.0f);
    transformed.assign(static_cast<std::size_t>(size), 0.0f);
    output.assign(static_cast<std::size_t>(size), 0.0f);
}

PSpectrogramProcessor::~PSpectrogramProcessor() {
    if (display) {
        display->finish();
        display->release();
    }
    if (window) window->release();
}

int PSpectrogramProcessor::process(float* frames, int count) {
    const int channels = std::max(getChannelCount(), 1);
    std::vector<float> stream(pending);
    stream.reserve(pending.size() + static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c) sum += frames[i * channels + c];
        stream.push_back(sum / static_cast<float>(channels));
    }
    pending.clear();
    std::size_t consumed = 0;
    if (getPosition() == 0 && !display) {
        if (static_cast<int>(stream.size()) < size) return failed;
        display = maker(binCount, frequencyResolution, timeResolution);
        // Kept while the run lasts, should the user close the window meanwhile.
        if (display) display->retain();
        const auto half = static_cast<std::size_t>(size / 2);
        std::copy(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(half), frame.begin() + half);
        consumed = half;
    }
    const auto hop = static_cast<std::size_t>(size - overlap);
    while (stream.size() - consumed >= hop) {
        std::copy(frame.end() - overlap, frame.end(), frame.begin());
        std::copy(stream.begin() + static_cast<std::ptrdiff_t>(consumed),
                  stream.begin() + static_cast<std::ptrdiff_t>(consumed + hop), frame.begin() + overlap);
        consumed += hop;
        column();
    }
    pending.assign(stream.begin() + static_cast<std::ptrdiff_t>(consumed), stream.end());
    return goOn;
}

void PSpectrogramProcessor::column() {
    if (window)
        window->apply(frame.data(), transformed.data(), size);
    else
        std::copy(frame.begin(), frame.end(), transformed.begin());
    if (!fft->transform(true, transformed.data(), transformed.data(), size)) return;
    fft->getMagnitudes(transformed.data(), output.data(), size);
    if (display) display->addColumn(columnCount, output.data(), binCount);
    ++columnCount;
}
