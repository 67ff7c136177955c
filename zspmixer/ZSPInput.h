#pragma once

// The studio's input port of one engine audio channel: what a track's player connects to so
// that it can make the engine drop what it buffered for the channel and ask the feeder again.

#include "devices/PInput.h"

#include <cstdint>
#include <string>

class ZSPInput : public PInput {
    TARVEX_CLASS(ZSPInput)

    static constexpr const char* nameFormat { "Channel %d" };
    static constexpr const char* segmentClass { "PAudioSegment" };
    // "Channel n" with the number + 1, as both ports of a channel are named.
    static std::string channelName(int number);

    ZSPInput() = default;
    // Named "Channel n" with the number + 1.
    ZSPInput(PDevice* device, int number);

    bool acceptsData(const char* dataClassName) const override;
    bool invalidate(std::intptr_t argument) override;
    int getChannelNumber() const { return number; }

private:
    std::int32_t number { 0 };
};
