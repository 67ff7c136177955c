#pragma once

// "Gain": multiplies the range by a factor set in decibels and reports whether
// a sample left the full-scale range during the last run ("Clip Detected").
// A unity gain is not applied.

#include "audioprocess/PAudioBlockProcessor.h"
#include "audioprocess/PAudioProcess.h"
#include "collect/FSharedHolder.h"

#include <atomic>

class UValue;

class PGain : public PAudioProcess {
    TARVEX_CLASS(PGain)

    static constexpr const char* hookName { "PGain" };
    static constexpr const char* componentName { "Gain" };
    static constexpr const char* defaultsSection { "Gain" };
    static constexpr const char* factorKey { "Factor" };
    // Closer to 1 than this a gain outside a preview is not applied.
    static constexpr double unityTolerance { 0.00001 };

    PGain();
    PGain(const PGain& other);
    ~PGain() override;

    CmObject* clone() const override { return new PGain(*this); }
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    void loadSettings() override;
    void storeSettings() override;
    UView* createView(int flags) override;
    PAudioBlockProcessor* createProcessor() override;
    bool hasParameters() const override { return true; }
    // The clip value follows what the run found once it is over.
    bool apply(FNPath* folder) override;

    double getFactor() const { return factor.load(); }
    void setFactor(double value) { factor.store(value); }
    // 1 when a sample clipped during the last run; the view shows it.
    UValue* getClipValue() const { return clipValue.get(); }
    // What the processor found, on any thread; the clip value takes it on the GUI thread.
    const std::atomic<bool>* clipFlag() const { return &clipFound; }
    // Copies what the last run found into the clip value (GUI thread).
    void publishClip();

    static bool startUp();

private:
    std::atomic<double> factor { 1.0 };
    std::atomic<bool> clipFound { false };
    FSharedHolder<UValue> clipValue;
};

// Multiplies every sample by the process's factor, read at every block.
class PGainProcessor : public PAudioBlockProcessor {
public:
    PGainProcessor(PAudioWork* work, const std::atomic<double>* factor, std::atomic<bool>* clipped)
        : PAudioBlockProcessor(work), factor(factor), clipped(clipped) { }

    int process(float* frames, int count) override;

private:
    const std::atomic<double>* factor;
    std::atomic<bool>* clipped;
};
