#pragma once

// What an audio driver calls back: the engine, which renders each block.

#include <cstdint>

namespace zsp {

class DriverHost {
public:
    virtual ~DriverHost() = default;

    // On the driver's audio thread: render one block. inputs and outputs hold one
    // buffer of frames samples per driver port; nanoseconds is the block's start on
    // the engine clock.
    virtual void renderBlock(const float* const* inputs, float* const* outputs, int frames, double nanoseconds) = 0;
    // For drivers without a thread of their own: between two blocks, on the driving
    // thread, the engine streams and writes what its threads would.
    virtual void serviceBetweenBlocks() = 0;
    // The driver reports a condition (VE_ error flags) from any thread.
    virtual void reportCondition(std::uint32_t flags, int detail) = 0;
    // The driver's latencies (samples) changed after it opened; from any thread.
    virtual void reportLatencies(int input, int output) = 0;
};

}  // namespace zsp
