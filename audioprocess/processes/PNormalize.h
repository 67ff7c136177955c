#pragma once

// "Normalize": a pre-analysis ("Find Maximum") finds the largest absolute
// sample of the range over all channels, then one gain moves it to the
// "Maximum Level". Silence and a range already at the level stay unchanged.

#include "audioprocess/PAudioAnalyze.h"
#include "audioprocess/PAudioBlockProcessor.h"
#include "audioprocess/PAudioProcess.h"

#include <atomic>

class PNormalizePrepare : public PAudioAnalyze {
    TARVEX_CLASS(PNormalizePrepare)

    PNormalizePrepare();
    PNormalizePrepare(const PNormalizePrepare& other) : PAudioAnalyze(other), peak(other.peak) { }

    CmObject* clone() const override { return new PNormalizePrepare(*this); }
    PAudioBlockProcessor* createProcessor() override;

    float getPeak() const { return peak; }

private:
    float peak { 0.0f };
};

class PNormalize : public PAudioProcess {
    TARVEX_CLASS(PNormalize)

    static constexpr const char* hookName { "PNormalize" };
    static constexpr const char* componentName { "Normalize" };
    static constexpr const char* defaultsSection { "Normalize" };
    static constexpr const char* levelKey { "Maximum Level" };

    PNormalize();
    PNormalize(const PNormalize& other) : PAudioProcess(other), maximumLevel(other.maximumLevel.load()) { }

    CmObject* clone() const override { return new PNormalize(*this); }
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    UView* createView(int flags) override;
    void storeSettings() override;
    PAudioWork* createPreAnalysis() override { return new PNormalizePrepare; }
    PAudioBlockProcessor* createProcessor() override;
    bool hasParameters() const override { return true; }

    double getMaximumLevel() const { return maximumLevel.load(); }
    void setMaximumLevel(double level) { maximumLevel.store(level); }

    static bool startUp();

private:
    std::atomic<double> maximumLevel { 1.0 };
};

class PNormalizePrepareProcessor : public PAudioBlockProcessor {
public:
    PNormalizePrepareProcessor(PAudioWork* work, float* peak) : PAudioBlockProcessor(work), peak(peak) { }
    int process(float* frames, int count) override;

private:
    float* peak;
};

class PNormalizeProcessor : public PAudioBlockProcessor {
public:
    PNormalizeProcessor(PAudioWork* work, const std::atomic<double>* level, float peak)
        : PAudioBlockProcessor(work), level(level), peak(peak) { }
    int process(float* frames, int count) override;

private:
    const std::atomic<double>* level;
    float peak;
};
