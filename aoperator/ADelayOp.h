#pragma once

// A delay of a number of frames on every channel, through one ring per channel; all
// channels share the write and read positions, so they stay aligned.

#include "aoperator/AOperator.h"

#include <memory>
#include <vector>

class ADelayOp : public AOperator {
    TARVEX_CLASS(ADelayOp)
public:
    static constexpr const char* delayName { "ADelayOp" };

    ADelayOp() : ADelayOp(1) { }
    explicit ADelayOp(int channels);

    bool createPorts() override;
    AOperator* instantiate() override;
    void resume() override;
    void prepareBuffers() override;
    bool process(int slice) override;
    bool processWholeBlock() override;
    bool writesUnconnectedOutputs() const override { return false; }
    bool leavesInputsAlone() const override { return true; }
    void setChannelCount(int count);
    void setDelay(int frames);
    int getLatency() const override { return delay; }
    int getRingLength() const { return ringLength; }
    int getWritePosition() const { return writePosition; }

private:
    void delayFrames(int length);
    void delayChannel(float* ring, const float* in, float* out, int length, int& write, int& read) const;

    int channelCount { 1 };
    int builtCount { 0 };
    std::vector<std::unique_ptr<float[]>> rings;
    std::unique_ptr<bool[]> active;
    int delay { 0 };
    int ringLength { 0 };
    int writePosition { 0 };
    int readPosition { 0 };
};
