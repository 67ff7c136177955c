#include "zspmixer/ZSPDeckSettings.h"

#include "zspdll/AudioDriver.h"

#include <algorithm>

using zsp::AudioDriver;

void ZSPDeckSettings::readMemory(std::optional<int> memory, std::optional<int> bufferSize) {
    channelMemory = std::clamp(memory.value_or(defaultChannelMemory), minChannelMemory, maxChannelMemory);
    diskBufferSize = std::clamp(bufferSize.value_or(defaultDiskBufferSize), minDiskBufferSize, maxDiskBufferSize);
}

int ZSPDeckSettings::rateCount(std::uint32_t mask) {
    int count = 0;
    for (int i = 0; i < AudioDriver::standardRateCount; ++i) count += (mask >> i) & 1u;
    return count;
}

int ZSPDeckSettings::rateAt(std::uint32_t mask, int index) {
    int seen = 0;
    for (int i = 0; i < AudioDriver::standardRateCount; ++i) {
        if (((mask >> i) & 1u) == 0) continue;
        if (++seen == index) return AudioDriver::standardRates[i];
    }
    return fallbackRate;
}

VE_OpenBlock ZSPDeckSettings::openBlock(int portPairs, std::intptr_t window) const {
    VE_OpenBlock block;
    block.channels = static_cast<std::int16_t>(portPairs);
    block.diskBuffers = static_cast<std::int16_t>(diskBuffersFor(portPairs));
    block.diskBufferSize = diskBufferSize;
    block.window = window;
    return block;
}
