#pragma once

// "Noise Gate": silences the passages of the range that stay at or below a
// threshold. The gate opens above it, fades in over the attack time, stays
// open at least the minimum opening time and fades out over the release time
// after the first quiet sample; channels are gated each on its own or
// together ("Linked Channels").

#include "audioprocess/PAudioBlockProcessor.h"
#include "audioprocess/PAudioProcess.h"

#include <atomic>
#include <cstdint>
#include <vector>

class PNoiseGate : public PAudioProcess {
    TARVEX_CLASS(PNoiseGate)

    static constexpr const char* hookName { "PNoiseGate" };
    static constexpr const char* componentName { "Noise Gate" };
    static constexpr const char* defaultsSection { "Noise Gate" };
    static constexpr const char* thresholdKey { "Threshold" };
    static constexpr const char* attackKey { "AttackTime" };
    static constexpr const char* releaseKey { "ReleaseTime" };
    static constexpr const char* openingKey { "OpeningTime" };
    static constexpr const char* linkedKey { "LinkedChannel" };

    PNoiseGate();
    PNoiseGate(const PNoiseGate& other);

    CmObject* clone() const override { return new PNoiseGate(*this); }
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    void loadSettings() override;
    void storeSettings() override;
    UView* createView(int flags) override;
    PAudioBlockProcessor* createProcessor() override;
    bool hasParameters() const override { return true; }

    // Read at every sample (the link at every block), so a preview follows at once.
    std::atomic<float> threshold { 0.1f };
    std::atomic<std::int32_t> attackTime { 0 };
    std::atomic<std::int32_t> releaseTime { 30 };
    std::atomic<std::int32_t> minOpeningTime { 100 };
    std::atomic<std::int32_t> linkedChannels { 0 };

    std::int32_t getAttackSamples() const { return samplesOf(attackTime.load()); }
    std::int32_t getReleaseSamples() const { return samplesOf(releaseTime.load()); }
    std::int32_t getOpeningSamples() const { return samplesOf(minOpeningTime.load()); }

    static bool startUp();

private:
    std::int32_t samplesOf(std::int32_t ms) const;
};

class PNoiseGateProcessor : public PAudioBlockProcessor {
public:
    explicit PNoiseGateProcessor(PNoiseGate* gate);
    int process(float* frames, int count) override;

private:
    struct Gate {
        bool open { true };
        std::int32_t openCounter { 0 };
        std::int32_t closedCounter { 0 };
        float attackGain { 1.0f };
        float releaseGain { 0.0f };
    };
    PNoiseGate* gate;
    std::vector<Gate> gates;
};
