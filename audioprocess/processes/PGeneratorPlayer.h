#pragma once

// Sounds MIDI keys as sine tones through the program's preview stream: up to any
// number of voices, each a key, a detune in cents and an amplitude, rendered from
// one tabled cosine period with a fade at both ends of each tone.

#include "collect/CmObject.h"
#include "collect/FSharedHolder.h"

#include <cstdint>
#include <vector>

class AudioStreamPlayer;

class PGeneratorPlayer : public CmObject {
    TARVEX_CLASS(PGeneratorPlayer)

    static constexpr std::int32_t tableSize { 8192 };
    static constexpr std::int32_t blockFrames { 1024 };
    static constexpr int channels { 2 };
    static constexpr float defaultVolume { 0.5f };
    // Beyond the tone and the output latency play waits at most this long.
    static constexpr int spareWaitMs { 1000 };
    static constexpr int waitStepMs { 10 };
    // Silent blocks written behind a tone: more than the graph takes at once.
    static constexpr int trailingBlocks { 4 };

    // Without a rate: no player, so play answers false.
    PGeneratorPlayer();
    explicit PGeneratorPlayer(float sampleRate);
    PGeneratorPlayer(const PGeneratorPlayer&) = delete;
    PGeneratorPlayer& operator=(const PGeneratorPlayer&) = delete;
    ~PGeneratorPlayer() override;

    CmObject* clone() const override { return new PGeneratorPlayer(sampleRate); }

    void setVolume(float value);
    float getVolume() const { return volume; }
    // Replaces the voices; keys are MIDI keys sounding at the note converter's pitch.
    void setVoices(const std::uint8_t* keys, const std::int32_t* cents, const float* amplitudes, int count);
    int getVoiceCount() const { return static_cast<int>(increments.size()); }
    // The frequency voice i sounds at.
    double getVoiceFrequency(int voice) const;
    // Renders and plays the voices for that long, waiting until they were heard; false
    // without voices or player.
    bool play(int milliseconds);
    // Frames the last play rendered.
    std::int64_t getLastRendered() const { return lastRendered; }
    AudioStreamPlayer* getPlayer() const { return player.get(); }

private:
    void buildTable();
    void renderBlock(float* planes, std::int32_t frames, float& envelope, float slope);

    FSharedHolder<AudioStreamPlayer> player;
    std::vector<float> table;
    std::vector<float> phases;
    std::vector<float> increments;
    std::vector<float> amplitudes;
    std::vector<float> block;
    float sampleRate { 0.0f };
    float volume { defaultVolume };
    std::int64_t lastRendered { 0 };
};
