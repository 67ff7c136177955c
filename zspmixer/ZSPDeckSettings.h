#pragma once

// The engine driver's opening figures: the memory settings as clamped when read, the engine's
// supported-rate mask read as a list of rates, and the block the engine opens with.

#include "zspdll/VE.h"

#include <cstdint>
#include <optional>

class ZSPDeckSettings {
public:
    static constexpr int defaultChannelMemory { 4 };
    static constexpr int minChannelMemory { 3 };
    static constexpr int maxChannelMemory { 8 };
    static constexpr int defaultDiskBufferSize { 131072 };
    static constexpr int minDiskBufferSize { 32768 };
    static constexpr int maxDiskBufferSize { 262144 };
    static constexpr int fallbackRate { 44100 };

    // Absent settings take the defaults; out-of-range ones are clamped, never refused.
    void readMemory(std::optional<int> channelMemory, std::optional<int> diskBufferSize);
    int getChannelMemory() const { return channelMemory; }
    int getDiskBufferSize() const { return diskBufferSize; }
    int diskBuffersFor(int portPairs) const { return portPairs * channelMemory; }

    // Rates whose bit is set in the engine's mask, in the engine's order of standard rates.
    static int rateCount(std::uint32_t mask);
    // The index-th supported rate, counted from 1 as the setup lists them; 44100 when the index
    // is out of range.
    static int rateAt(std::uint32_t mask, int index);

    // Port pairs, disk buffers for all of them, the buffer size and the frame window.
    VE_OpenBlock openBlock(int portPairs, std::intptr_t window) const;

private:
    int channelMemory { defaultChannelMemory };
    int diskBufferSize { defaultDiskBufferSize };
};
