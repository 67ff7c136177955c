#pragma once

// A stream that plays what is written to it: writers (a dialog's worker or the GUI
// thread) put split float frames into one ring per channel, and the player's operator in
// front of the master gain pulls them on the engine thread, the rings the only hand-over.
// A writer waits in steps while the rings are full and gives up when the graph takes
// nothing for about a second; an abort makes writes return at once and the graph hear
// silence; closing without an abort first lets the buffered frames play out.

#include "audiofile/AudioPreviewHost.h"
#include "audiofile/AudioStream.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

class SampleRing;

class AudioStreamPlayer : public AudioStream {
    TARVEX_CLASS(AudioStreamPlayer)

    static constexpr std::int32_t ringCapacity { 36864 };
    // A long write goes in pieces this much shorter than a ring.
    static constexpr std::int32_t pieceMargin { 4096 };
    static constexpr std::chrono::milliseconds waitStep { 50 };
    // Waits for room before a write fails: about 1.1 seconds.
    static constexpr int roomWaitLimit { 22 };
    static constexpr int drainRounds { 40 };
    static constexpr int minimumOutputs { 2 };
    static constexpr int bitsPerSample { 32 };

    AudioStreamPlayer(float sampleRate, int channelCount);
    ~AudioStreamPlayer() override;
    AudioStreamPlayer(const AudioStreamPlayer&) = delete;
    AudioStreamPlayer& operator=(const AudioStreamPlayer&) = delete;

    CmObject* clone() const override { return new AudioStreamPlayer(rate, channels); }

    // Only openReadWrite opens: the operator goes into the graph, which needs a master gain.
    bool open(int mode) override;
    bool close() override;
    bool create() override { return false; }
    bool remove() override { return false; }
    // count frames of one block per channel; count, or -1 when the graph took nothing for
    // too long. Dropped (count) when not open; cut short (count) by an abort.
    std::int64_t writeFrames(std::int64_t count, const void* buffer) override;
    std::int64_t readFrames(std::int64_t, void*) override { return 0; }
    std::int64_t seek(std::int64_t) override { return 0; }
    std::int64_t tell() override { return getFramesPlayed(); }
    std::int64_t getLength() override { return getFramesWritten(); }
    bool setLength(std::int64_t) override { return false; }

    int getChannelLayout() override { return split; }
    int getFrameSize() override { return bitsPerSample * channels / 8; }
    int getChannelCount() override { return channels; }
    float getSampleRate() override { return rate; }
    int getSampleType() override { return floatSamples; }
    int getBitsPerSample() override { return bitsPerSample; }

    // From any thread: writes return at once and the graph hears silence.
    void abort();
    // Pads the buffered frames to whole blocks with silence and waits for the graph to take
    // them, then empties the rings.
    void drain();

    // The engine thread, through the operator: frames outputs of each of outputCount buffers.
    // An output past the channel count repeats output (its number modulo the channel count).
    // An underrun gives silence and takes nothing; false once stopping.
    bool fillBuffers(float* const* outputs, int outputCount, int frames);

    std::int64_t getFramesPlayed() const { return framesPlayed.load(std::memory_order_acquire); }
    std::int64_t getFramesWritten() const { return framesWritten.load(std::memory_order_acquire); }
    // What the position heard lags behind the frames played.
    std::int64_t getOutputLatency() const;
    bool isOpen() const { return opened; }
    bool isStopping() const { return stopping.load(std::memory_order_acquire); }
    float getMonoGain() const { return monoGain; }
    bool haveEffectsSuspended() const { return effectsSuspended; }

protected:
    // Where writers and draining wait for the graph; tests count waits here instead.
    virtual void pause(std::chrono::milliseconds span);

private:
    // One piece shorter than a ring; channel k's samples at block + k x stride.
    std::int64_t writePiece(std::int64_t count, const float* block, std::int64_t stride);
    void copyIntoRings(std::int32_t count, const float* block, std::int64_t stride);
    bool allocateRings();
    void freeRings();

    float rate { 44100.0f };
    int channels { 1 };
    std::int32_t capacity { 0 };
    float monoGain { 1.0f };
    std::unique_ptr<SampleRing[]> rings;
    AudioPreviewHost* host { nullptr };
    std::unique_ptr<AudioPreviewHost::Previewer> previewer;
    std::atomic<std::int64_t> framesPlayed { 0 };
    std::atomic<std::int64_t> framesWritten { 0 };
    // Written by the GUI side, read by writers and the engine thread.
    std::atomic<bool> stopping { false };
    bool opened { false };
    bool effectsSuspended { false };
};
