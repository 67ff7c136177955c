#pragma once

// One run of the spectrum analysis: overlapping windows of the range, each
// weighted by the window function, transformed, and their bin magnitudes
// summed; at the end the sums are divided by the window count or by their
// largest value and handed over as spectra of bins 1 .. N/2 - 1.

#include "audioprocess/PAudioBlockProcessor.h"
#include "audioprocess/analysis/PFftSettings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class MSpectrumTransform;
class MWindowFilter;

class PFftComputeProcessor : public PAudioBlockProcessor {
public:
    // Receives the spectra (the second empty unless both channels were
    // analysed) and the width of a bin in Hz.
    using Delivery =
        std::function<void(const std::vector<float>& first, const std::vector<float>& second, double binWidth)>;

    PFftComputeProcessor(PAudioWork* work, const PFftSettings& settings, double sampleRate, Delivery delivery);
    ~PFftComputeProcessor() override;

    int process(float* frames, int count) override;

    int getHop() const { return hop; }
    double getBinWidth() const { return binWidth; }
    std::int64_t getWindowsTotal() const { return windowsTotal; }
    std::int64_t getWindowsDone() const { return windowsDone; }

private:
    void extract(const float* frames, int from, int count, int at);
    void accumulateWindow(const std::vector<float>& history, std::vector<float>& scratch, std::vector<float>& sum);
    int finish();
    bool stereo() const { return settings.mode == PFftSettings::bothChannels; }

    PFftSettings settings;
    Delivery delivery;
    std::unique_ptr<MSpectrumTransform> fft;
    std::unique_ptr<MWindowFilter, void (*)(MWindowFilter*)> window;
    std::vector<float> fftBuffer;
    std::vector<float> history1, history2, scratch1, scratch2, sum1, sum2;
    int size { 0 };
    int hop { 0 };
    double binWidth { 0.0 };
    std::int64_t windowsTotal { 0 };
    std::int64_t windowsDone { 0 };
    int fill { 0 };
    float largest { 0.0f };
    bool done { false };
};
