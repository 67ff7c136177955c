#pragma once

// One spectrogram run: the mean of the channels as one stream, cut into
// frames of N samples that advance by N - overlap (the first centred on the
// range's start), each windowed and transformed; its magnitudes up to the
// maximum frequency become one column of the display, which opens at the
// first block and is finished when the run ends.

#include "audioprocess/PAudioBlockProcessor.h"
#include "audioprocess/analysis/PSpectrogramSettings.h"

#include <memory>
#include <vector>

class MRiscFFT;
class MWindowFilter;
class PSpectrogramDisplayView;
class UDocWindow;

class PSpectrogramProcessor : public PAudioBlockProcessor {
public:
    // The display opens through the maker; null opens the program's window.
    using DisplayMaker = PSpectrogramDisplayView* (*)(int binCount, double frequencyResolution, double timeResolution);

    PSpectrogramProcessor(PAudioWork* work, const PSpectrogramSettings& settings, double sampleRate,
                          DisplayMaker maker = nullptr);
    ~PSpectrogramProcessor() override;

    int process(float* frames, int count) override;

    int getSize() const { return size; }
    int getOverlap() const { return overlap; }
    int getHop() const { return size - overlap; }
    int getBinCount() const { return binCount; }
    double getFrequencyResolution() const { return frequencyResolution; }
    double getTimeResolution() const { return timeResolution; }
    int getColumnCount() const { return columnCount; }
    PSpectrogramDisplayView* getDisplay() const { return display; }

    // The stored size rounded to a power of two in 64 .. 4096.
    static int usableSize(int stored);
    // The window opened by default: "Spectrogram", limited to 340 x 130 .. 2000 x 300.
    static PSpectrogramDisplayView* openDisplay(int binCount, double frequencyResolution, double timeResolution);

private:
    void column();

    int size { 1024 };
    int overlap { 0 };
    int binCount { 0 };
    double frequencyResolution { 0.0 };
    double timeResolution { 0.0 };
    DisplayMaker maker { nullptr };
    std::unique_ptr<MRiscFFT> fft;
    MWindowFilter* window { nullptr };
    std::vector<float> frame;
    std::vector<float> transformed;
    std::vector<float> output;
    // Samples of the stream not yet a whole hop, carried to the next block.
    std::vector<float> pending;
    int columnCount { 0 };
    PSpectrogramDisplayView* display { nullptr };
};
