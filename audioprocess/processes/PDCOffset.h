#pragma once

// "Remove DC Offset": a pre-analysis ("Compute DC Offset") adds up every
// channel of the range, then each channel's mean is subtracted. Means below
// about -96 dB of full scale on every channel leave the range unchanged.

#include "audioprocess/PAudioAnalyze.h"
#include "audioprocess/PAudioBlockProcessor.h"
#include "audioprocess/PAudioProcess.h"

#include <cstdint>
#include <utility>
#include <vector>

class PDCOffsetPrepare : public PAudioAnalyze {
    TARVEX_CLASS(PDCOffsetPrepare)

    PDCOffsetPrepare() : PDCOffsetPrepare(0) { }
    explicit PDCOffsetPrepare(int channels);
    PDCOffsetPrepare(const PDCOffsetPrepare& other) = default;

    CmObject* clone() const override { return new PDCOffsetPrepare(*this); }
    PAudioBlockProcessor* createProcessor() override;

    // The sum of the channel; 0 outside the channels.
    double getSum(int channel) const;
    int getChannelCount() const { return static_cast<int>(sums.size()); }

private:
    std::vector<double> sums;
};

class PDCOffset : public PAudioProcess {
    TARVEX_CLASS(PDCOffset)

    static constexpr const char* hookName { "PDCOffset" };
    static constexpr const char* componentName { "Remove DC Offset" };
    // About -95.9 dB of full scale.
    static constexpr double threshold { 0.000016 };

    PDCOffset();
    PDCOffset(const PDCOffset& other) = default;

    CmObject* clone() const override { return new PDCOffset(*this); }
    PAudioWork* createPreAnalysis() override;
    PAudioBlockProcessor* createProcessor() override;

    static bool startUp();
};

class PDCOffsetSumProcessor : public PAudioBlockProcessor {
public:
    PDCOffsetSumProcessor(PAudioWork* work, std::vector<double>* sums) : PAudioBlockProcessor(work), sums(sums) { }
    int process(float* frames, int count) override;

private:
    std::vector<double>* sums;
};

class PDCOffsetProcessor : public PAudioBlockProcessor {
public:
    PDCOffsetProcessor(PAudioWork* work, std::vector<float> offsets)
        : PAudioBlockProcessor(work), offsets(std::move(offsets)) { }
    int process(float* frames, int count) override;

private:
    std::vector<float> offsets;
};
