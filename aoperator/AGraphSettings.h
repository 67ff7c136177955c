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
    // Waking the workers costs tens of microseconds before they run, and the last part of
    // the order starts only when the parts before it have passed it the first slice; below
    // this much work per block (nanoseconds on one thread) one thread is faster. Measured
    // with bench/AoperatorBench.
    static constexpr std::int64_t defaultSharingThreshold { 60000 };

    // How long a worker looks for the next block before it sleeps: about ten wake-ups, and
    // short beside a block that has work enough to share (see AGraphWorker).
    static constexpr std::int64_t defaultWorkerSpinNanoseconds { 200000 };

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
    std::int64_t sharingThreshold { defaultSharingThreshold };
    std::int64_t workerSpinNanoseconds { defaultWorkerSpinNanoseconds };
    // The workers take part in every block, however little work there is (tests, benchmarks).
    bool sharingForced { false };
    // Counts the graph's blocks, so that what an operator learns about one block is not
    // taken for the next; the first block is number 1.
    std::uint64_t blockNumber { 0 };
    // Whether the engine may have written a virtual bus outside the graph since the last
    // block, as it told at this block's start.
    bool busWritesThisBlock { true };

    int blockFrames() const { return sliceCount * sliceLength; }
    int submixerCount() const { return groupChannels + otherSubmixers; }
};

AGraphSettings& graphSettings();

// Slices per block for a processor count: 1, 2 or 4, as the node layout holds four slices
// and a block divides evenly into them.
int slicesForProcessors(int processors);
