#pragma once

// One convolution run: the impulse read, cut, enveloped, scaled and band
// weighted into the spectrum of twice the block length N (the power of two
// nearest its kept length), then every block of N frames transformed,
// multiplied by it and transformed back, its second half carried into the
// next block (overlap-add).

#include "audioprocess/PAudioBlockProcessor.h"
#include "audioprocess/analysis/PConvolutionSettings.h"
#include "collect/FSharedHolder.h"

#include <memory>
#include <vector>

class AudioStream;
class MSpectrumTransform;

class PConvolutionProcessor : public PAudioBlockProcessor {
public:
    PConvolutionProcessor(PAudioWork* work, AudioStream* impulse, const PConvolutionSettings& settings,
                          double sampleRate);
    ~PConvolutionProcessor() override;

    bool begin() override;
    int process(float* frames, int count) override;

    // The shaped impulse: frames (interleaved), its kept length and channel count.
    struct Shaped {
        std::vector<float> samples;
        std::int64_t keptLength { 0 };
        int channels { 0 };
    };
    // The impulse stream read at the rate and shaped by the settings; no channels when it cannot be read.
    static Shaped loadImpulse(AudioStream* impulse, double sampleRate, const PConvolutionSettings& settings);
    // The block length for a kept impulse length.
    static int blockLengthFor(std::int64_t keptLength);

    int getBlockLength() const { return blockLength; }
    bool usesHartley() const { return hartley; }
    // Makes every processor use the Hartley transform (a seam for tests of that path).
    static void forceHartley(bool on);

private:
    bool prepareSpectra(const Shaped& shaped);
    void weightBands(float* spectrum);
    bool transform(bool forward, float* data);
    void multiply(float* signal, const float* impulse) const;

    FSharedHolder<AudioStream> impulse;
    PConvolutionSettings settings;
    double sampleRate { 44100.0 };
    int blockLength { 0 };
    int transformSize { 0 };
    bool hartley { false };
    std::unique_ptr<MSpectrumTransform> fft;
    std::vector<float> impulseSpectra[2];
    std::vector<float> overlap;
    std::vector<std::vector<float>> work;
};
