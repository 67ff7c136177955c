#pragma once

// The metronome of the engine: a high and a low click sound, clicks waiting for their
// song position (while playing) or their clock time (counting in while stopped), and
// the voices that sound them into the first output pair.

#include <cstdint>
#include <vector>

namespace zsp {

class ClickGenerator {
public:
    // Outside the audio thread (with it kept out): the two sounds, or built-in ones.
    void makeSounds(const std::int16_t* high, const std::int16_t* low, int frames, int highLevel, int lowLevel,
                    int sampleRate);

    void setVolume(int volume) { gain = volume / 32767.0f; }
    void addAtPosition(int kind, std::int64_t position);
    void addAtTime(int kind, double nanoseconds);
    void clear();

    // Audio thread: sounds what falls into the block. playing: the block's positions
    // [position + playFrom, position + frames) play. Answers whether a click sounded in it.
    bool render(float* left, float* right, int frames, bool playing, int playFrom, std::int64_t position,
                double nanoseconds, double nanosecondsPerFrame);

private:
    struct Pending {
        int kind { 0 };
        bool byTime { false };
        std::int64_t position { 0 };
        double nanoseconds { 0 };
    };
    struct Voice {
        int kind { -1 };
        int offset { 0 };  // samples already sounded
    };

    void startVoice(int kind, int delay, float* left, float* right, int frames);
    void sound(Voice& voice, int from, float* left, float* right, int frames);

    static constexpr int maxPending = 256;
    static constexpr int maxVoices = 8;
    std::vector<float> sounds[2];
    Pending pending[maxPending];
    int pendingCount { 0 };
    Voice voices[maxVoices];
    float gain { 1.0f };
};

}  // namespace zsp
