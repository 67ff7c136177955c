#pragma once

// The settings every operator of the audio graph shares: how an engine block is cut into
// slices, the sample rate, and the shared buffers that stand in for missing connections.
// Written under the engine's processing lock, read by the processing threads.

#include <cstdint>

struct AGraphSettings {
    static constexpr int maxSlices { 4 };
    static constexpr int unknownPriority { -10000 };
    static constexpr int startSliceLength { 1024 };
    static constexpr double startSampleRate { 44100.0 };

    int sliceCount { 1 };
    int sliceLength { startSliceLength };
    double sampleRate { startSampleRate };
    double inverseSampleRate { 1.0 / startSampleRate };
    int engineThreadPriority { unknownPriority };
    int nextOperatorId { 1 };
    // The host busses' group channels, and the sum of their other submixer channels.
    int groupChannels { 0 };
    int otherSubmixers { 0 };
    float* silentInputBuffer { nullptr };
    float* discardOutputBuffer { nullptr };
    std::int64_t pipeliningBudget { 0 };
    std::int64_t sliceDuration { 0 };

    int blockFrames() const { return sliceCount * sliceLength; }
    int submixerCount() const { return groupChannels + otherSubmixers; }
};

AGraphSettings& graphSettings();

// Slices per block for a processor count: 1, 2 or 4, as the node layout holds four slices
// and a block divides evenly into them.
int slicesForProcessors(int processors);
