#pragma once

// "Stereo Flip": swaps, copies, merges or subtracts the two channels of a
// stereo clip; other clips get an alert and are not processed.

#include "audioprocess/PAudioBlockProcessor.h"
#include "audioprocess/PAudioProcess.h"

#include <atomic>
#include <cstdint>

class PStereoProcess : public PAudioProcess {
    TARVEX_CLASS(PStereoProcess)

    static constexpr const char* hookName { "PStereoProcess" };
    static constexpr const char* componentName { "Stereo Flip" };
    static constexpr const char* defaultsSection { "Stereo Flip" };
    static constexpr const char* modeKey { "Mode" };
    static constexpr const char* stereoAlert { "Only works with stereo audio!" };
    enum Mode : std::int32_t { flip = 0, leftToStereo = 1, rightToStereo = 2, merge = 3, subtract = 4 };

    PStereoProcess();
    PStereoProcess(const PStereoProcess& other) : PAudioProcess(other), stereoMode(other.stereoMode.load()) { }

    CmObject* clone() const override { return new PStereoProcess(*this); }
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    bool execute(int flags) override;
    void loadSettings() override;
    void storeSettings() override;
    UView* createView(int flags) override;
    PAudioBlockProcessor* createProcessor() override;
    bool hasParameters() const override { return true; }

    std::int32_t getMode() const { return stereoMode.load(); }
    void setMode(std::int32_t mode) { stereoMode.store(mode); }

    static bool startUp();

private:
    std::atomic<std::int32_t> stereoMode { flip };
};

class PStereoProcessor : public PAudioBlockProcessor {
public:
    PStereoProcessor(PAudioWork* work, const std::atomic<std::int32_t>* mode)
        : PAudioBlockProcessor(work), mode(mode) { }
    int process(float* frames, int count) override;

private:
    const std::atomic<std::int32_t>* mode;
};
