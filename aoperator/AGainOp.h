#pragma once

// A gain per channel ("Master Gain"): the master fader's gains, ramped across the slice
// in which they change. Gains are set from the GUI thread and read by processing, so
// the targets are atomics.

#include "aoperator/AOperator.h"

#include <atomic>
#include <memory>

class PController;

class AGainOp : public AOperator {
    TARVEX_CLASS(AGainOp)
public:
    static constexpr const char* gainName { "Master Gain" };
    static constexpr int defaultChannels { 8 };
    static constexpr int minimumPorts { 8 };

    AGainOp() : AGainOp(defaultChannels) { }
    explicit AGainOp(int channels);

    bool createPorts() override;
    AOperator* instantiate() override;
    void resume() override;
    void prepareBuffers() override;
    bool process(int slice) override;
    bool processWholeBlock() override;
    bool writesUnconnectedOutputs() const override { return false; }
    bool leavesInputsAlone() const override { return true; }
    bool restsOnSilence() const override { return true; }
    void setChannelCount(int count);
    int getChannelCount() const { return channelCount; }
    void setGain(int channel, float gain);
    float getGain(int channel) const;
    // Due automation goes to the mixer device, which schedules it.
    void setParameterTarget(PController* target) { parameterTarget = target; }
    void applyParameterEvent(double startFrame, double endFrame, float startValue, float endValue,
                             std::int32_t tag) override;

private:
    void rebuild();

    int channelCount { defaultChannels };
    int builtCount { 0 };
    std::unique_ptr<std::atomic<float>[]> targetGain;
    std::unique_ptr<float[]> currentGain;
    std::unique_ptr<bool[]> active;
    PController* parameterTarget { nullptr };
};
