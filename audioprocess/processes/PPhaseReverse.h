#pragma once

// "Phase Reverse": inverts the polarity of all channels, or of the left or
// the right one (bitwise by channel number on more channels). A mono clip is
// inverted without a dialog.

#include "audioprocess/PAudioBlockProcessor.h"
#include "audioprocess/PAudioProcess.h"

#include <atomic>
#include <cstdint>

class PPhaseReverse : public PAudioProcess {
    TARVEX_CLASS(PPhaseReverse)

    static constexpr const char* hookName { "PPhaseReverse" };
    static constexpr const char* componentName { "Phase Reverse" };
    static constexpr const char* defaultsSection { "Phase Reverse" };
    static constexpr const char* modeKey { "Mode" };
    static constexpr std::int32_t allChannels { 0 };
    static constexpr std::int32_t leftChannel { 1 };
    static constexpr std::int32_t rightChannel { 2 };

    PPhaseReverse();
    PPhaseReverse(const PPhaseReverse& other) : PAudioProcess(other), phaseMode(other.phaseMode.load()) { }

    CmObject* clone() const override { return new PPhaseReverse(*this); }
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    void loadSettings() override;
    void storeSettings() override;
    UView* createView(int flags) override;
    PAudioBlockProcessor* createProcessor() override;
    bool hasParameters() const override { return true; }

    std::int32_t getMode() const { return phaseMode.load(); }
    void setMode(std::int32_t mode) { phaseMode.store(mode); }

    static bool startUp();

private:
    std::atomic<std::int32_t> phaseMode { allChannels };
};

class PPhaseReverseProcessor : public PAudioBlockProcessor {
public:
    PPhaseReverseProcessor(PAudioWork* work, const std::atomic<std::int32_t>* mode)
        : PAudioBlockProcessor(work), mode(mode) { }
    int process(float* frames, int count) override;

private:
    const std::atomic<std::int32_t>* mode;
};
