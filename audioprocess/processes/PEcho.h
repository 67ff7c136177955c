#pragma once

// "Simple Echo": every frame mixed with the frame one echo time earlier,
// y[t] = R x[t] + (1 - R) x[t - D], with the input before the range silent.
// It can normalize its range before and its result after.

#include "audioprocess/PAudioBlockProcessor.h"
#include "audioprocess/processes/PAProcessWithNormalize.h"

#include <atomic>
#include <cstdint>
#include <vector>

class PEcho : public PAProcessWithNormalize {
    TARVEX_CLASS(PEcho)

    static constexpr const char* hookName { "PEcho" };
    static constexpr const char* defaultsSection { "Simple Echo" };
    static constexpr const char* timeKey { "Echo Time" };
    static constexpr const char* relationKey { "Relation" };
    static constexpr const char* beforeKey { "Normalize Before" };
    static constexpr const char* afterKey { "Normalize After" };
    static constexpr const char* levelBeforeKey { "Max Level Before" };
    static constexpr const char* levelAfterKey { "Max Level After" };
    static constexpr std::int32_t shortestTime { 1 };
    static constexpr std::int32_t longestTime { 10000 };

    PEcho();
    PEcho(const PEcho& other);

    CmObject* clone() const override { return new PEcho(*this); }
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    UView* createView(int flags) override;
    void storeSettings() override;
    PAudioBlockProcessor* createProcessor() override;
    bool hasParameters() const override { return true; }

    std::int32_t getEchoTime() const { return echoTime; }
    void setEchoTime(std::int32_t ms) { echoTime = ms; }
    double getRelation() const { return relation.load(); }
    // A running pass reads it at every block, so it follows at once.
    void setRelation(double value) { relation.store(value); }
    const std::atomic<double>* relationValue() const { return &relation; }

    static bool startUp() { return true; }

private:
    std::int32_t echoTime { 500 };
    std::atomic<double> relation { 0.5 };
};

class PEchoProcessor : public PAudioBlockProcessor {
public:
    static constexpr int largestBlock { 16384 };

    PEchoProcessor(PEcho* echo, double sampleRate);

    bool begin() override;
    int process(float* frames, int count) override;
    std::int64_t getDelay() const { return delay; }

    // The delay in frames of a time, at least one frame; the block size for it.
    static std::int64_t delayFrames(std::int32_t ms, double sampleRate);
    static int blockSizeFor(std::int64_t delay);

private:
    std::int64_t delay { 1 };
    const std::atomic<double>* relation;
    std::vector<float> input;
    std::vector<float> line;
};
