#pragma once

// The studio's output port of one engine audio channel: record messages and recorded
// segments go through it to the output port of the mixer channel that holds its number,
// and from there to the track input connected to that.

#include "devices/POutput.h"

#include <cstdint>

class ZSPOutput : public POutput {
    TARVEX_CLASS(ZSPOutput)

    ZSPOutput() = default;
    // Named "Channel n" with the number + 1.
    ZSPOutput(PDevice* device, int number);

    bool acceptsData(const char* dataClassName) const override;
    // Nothing happens while no mixer channel holds the number.
    void forwardMessage(FMessage* message) override;
    void deliver(CmObject* item) override;
    int getChannelNumber() const { return number; }

private:
    PPort* channelOutput() const;

    std::int32_t number { 0 };
};
