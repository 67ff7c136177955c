#pragma once

// Hands the sectors of a play job to the program's previewer: CD frames
// (44100 Hz, 16-bit, stereo, interleaved) converted to the player's format. It
// knows the played range, so that it can say which sector is being heard and
// let the range's end be heard before the player is aborted.

#include "audiofile/AudioConverter.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class AudioStreamPlayer;

class CDPlayWriter {
public:
    // Writes the player did not take at all, in all, before a block is given up.
    static constexpr int writeAttempts = 4;

    explicit CDPlayWriter(AudioStreamPlayer& player);

    // Sectors: the range's start in the track, its length, and the track after it.
    void setRange(std::int32_t start, std::int32_t length, std::int32_t tail);
    // False once stopped or when the player took nothing.
    bool write(const std::int16_t* frames, int count);
    // Lets the range's end be heard: silence for the output latency the track's
    // rest does not cover, then the player is aborted. Nothing once stopped.
    void finish();
    // The player is aborted at once.
    void stop();
    bool isStopped() const { return stopped; }
    // The sector being heard, from the track's start; past the range the player is aborted.
    std::int32_t getPosition();
    // Frames of silence finish adds.
    std::int64_t silenceFrames() const;

private:
    AudioStreamPlayer& player;
    AudioConverter converter;
    std::vector<float> buffer;
    std::mutex lock;
    std::atomic<bool> stopped { false };
    std::int32_t rangeStart { 0 };
    std::int32_t rangeLength { 0 };
    std::int32_t tail { 0 };
};
