#pragma once

// Processes that exercise the framework until the real ones land: a gain of
// two (or any gain), one whose processor fails, one without processor and one
// whose result is twice as long as its range.

#include "audioprocess/PAudioBlockProcessor.h"
#include "audioprocess/PAudioProcess.h"

#include <atomic>
#include <functional>

class TestGainProcess : public PAudioProcess {
    TARVEX_CLASS(TestGainProcess)

    enum class Mode { gain, failing, noProcessor };

    TestGainProcess();
    TestGainProcess(const TestGainProcess& other)
        : PAudioProcess(other),
          gain(other.gain),
          offset(other.offset),
          mode(other.mode),
          parameters(other.parameters) { }

    CmObject* clone() const override { return new TestGainProcess(*this); }
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    PAudioBlockProcessor* createProcessor() override;
    UView* createView(int) override { return makeView ? makeView() : nullptr; }
    bool hasParameters() const override { return parameters; }
    void storeSettings() override { ++settingsStored; }

    float gain { 2.0f };
    // Added after the gain, so silence comes out as this level.
    float offset { 0.0f };
    Mode mode { Mode::gain };
    bool parameters { false };
    int settingsStored { 0 };
    // Blocks the processors handed out so far (any thread).
    std::atomic<int> blocks { 0 };
    std::function<UView*()> makeView;
};

// Writes every frame of its range twice: a result twice as long as the range.
class TestStretchProcess : public PAudioProcess {
    TARVEX_CLASS(TestStretchProcess)

    TestStretchProcess();
    TestStretchProcess(const TestStretchProcess& other) = default;

    CmObject* clone() const override { return new TestStretchProcess(*this); }
    bool processRange(AudioAccessor* reader, AudioAccessor* writer) override;
};
