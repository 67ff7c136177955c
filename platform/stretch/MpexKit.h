#pragma once

// The time and pitch scaling kit: a real-time stretcher driven block by block by
// an offline pass. The stream's state lives in the caller's buffer of
// mpexStateSize() bytes; zeroed, it starts a new stream, and mpexRelease ends
// one. The kit says where the next block is to be read and how long it is, takes
// planar float input, and writes planar output into the caller's output planes.

#include <cstddef>
#include <cstdint>

struct MpexBlock {
    static constexpr int maxChannels { 8 };

    float timeFactor { 1.0f };
    float pitchFactor { 1.0f };
    // Taken when the stream starts, like the engine.
    bool keepFormants { false };
    float sampleRate { 44100.0f };
    int channels { 1 };  // 1..maxChannels
    std::int64_t workStart { 0 };
    std::int64_t workLength { 0 };
    // Frames in the input planes, read at the position the kit asked for.
    std::int32_t framesRead { 0 };
    // Frames each output plane holds.
    std::int32_t outputCapacity { 0 };
};

std::size_t mpexStateSize();
// Output planes to give the kit for factors up to the largest: a block times that factor.
std::int32_t mpexOutputCapacity(double largestFactor);
// Feeds the block and answers the output frames written (at most the capacity), or -1
// when the state cannot be used. Sets the position to the source frame of the next
// read (never before the work start) and the block to its length (1..8192). Once the
// input is over the kit asks for the range's last frame until its output is out, then
// sets the position to the work end.
std::int32_t mpexScale(const MpexBlock& block, std::int64_t* position, std::int32_t* blockFrames,
                       const float* const* input, float* const* output, void* state);
// Ends the stream the state holds and zeroes it.
void mpexRelease(void* state);
