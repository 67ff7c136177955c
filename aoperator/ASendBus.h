#pragma once

// "Sends": hands the engine's effect-send buffers to the send effects, adding each into the
// effect's input and leaving the engine's buffer cleared.

#include "aoperator/AOperator.h"

class ASendBus : public AOperator {
    TARVEX_CLASS(ASendBus)
public:
    static constexpr const char* busName { "Sends" };
    static constexpr int defaultChannels { 8 };

    ASendBus() : ASendBus(defaultChannels) { }
    explicit ASendBus(int channels);

    bool createPorts() override;
    AOperator* instantiate() override;
    bool process(int slice) override;
    bool processWholeBlock() override;
    bool writesUnconnectedOutputs() const override { return false; }
    bool restsOnSilence() const override { return true; }

private:
    // Adds each send buffer into its effect's input over `length` frames from the slice's
    // start and clears it.
    void moveSends(int slice, int length);

    int channelCount { defaultChannels };
    bool instanceMade { false };
};
