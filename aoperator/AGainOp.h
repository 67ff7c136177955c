#pragma once

// A gain per channel ("Master Gain"): the master fader's gains, ramped across the slice
// in which they change. Gains are set from the GUI thread and read by processing, so
// the targets are atomics.

#include "aoperator/AOperator.h"

#include <atomic>
#include <cstdint>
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
    bool leftUntouched(int input) const override { return stampedNow(unwrittenInBlock, input); }
    bool restsOnSilence() const override { return true; }
    void setChannelCount(int count);
    int getChannelCount() const { return channelCount; }
    void setGain(int channel, float gain);
    float getGain(int channel) const;
    // Whether the channel `input` feeds ends in `into`, at a gain that holds through this
    // whole block, and nothing but one connection writes `input`: the gain can then be
    // applied where its output goes, in place. Gives the channel and its gain.
    bool scalesInPlace(const ANode* input, const float* into, int& channel, float& gain) const;
    // The channel's gain was applied in place this block: the channel is left alone, its
    // input unwritten, and its gain takes a change from the next block on.
    void passOver(int channel);
    // The channel whose input is `input`, when nothing but one connection writes it, or -1.
    int soleFeedChannel(const ANode* input) const;
    // Nothing wrote the channel's input this block: it is still silent, and needs no clearing.
    void leaveUnwritten(int channel);
    // The channel `input` feeds, when nothing but one connection writes it and its output
    // lands nowhere, or -1: what reaches that input is never heard.
    int unheardChannel(const ANode* input) const;
    // Due automation goes to the mixer device, which schedules it.
    void setParameterTarget(PController* target) { parameterTarget = target; }
    void applyParameterEvent(double startFrame, double endFrame, float startValue, float endValue,
                             std::int32_t tag) override;

private:
    void rebuild();
    bool passedOver(int channel) const { return stampedNow(scaledInBlock, channel); }
    const ANode* destinationOf(int channel) const;
    bool stampedNow(const std::unique_ptr<std::uint64_t[]>& stamps, int channel) const;
    // Where the output lands nowhere, it goes to the graph's discard buffer, never read.
    static bool discarded(const float* out, int slice);

    int channelCount { defaultChannels };
    int builtCount { 0 };
    std::unique_ptr<std::atomic<float>[]> targetGain;
    std::unique_ptr<float[]> currentGain;
    std::unique_ptr<bool[]> active;
    // The blocks in which each channel was last scaled in place, and its input left unwritten.
    std::unique_ptr<std::uint64_t[]> scaledInBlock;
    std::unique_ptr<std::uint64_t[]> unwrittenInBlock;
    PController* parameterTarget { nullptr };
};
