#pragma once

// Where a preview writes its frames: a stream that takes 32-bit float frames at
// playback speed (a write waits until the frames before it would have played)
// and plays them nowhere yet. The program's preview output takes its place once
// the audio stream player can reach it.

#include "audiofile/AudioStream.h"

#include <atomic>
#include <chrono>
#include <cstdint>

class PAudioPreviewPlayer : public AudioStream {
    TARVEX_CLASS(PAudioPreviewPlayer)

    PAudioPreviewPlayer() = default;
    PAudioPreviewPlayer(float rate, int channels);

    CmObject* clone() const override { return new PAudioPreviewPlayer(rate, channels); }
    bool create() override { return true; }
    bool open(int) override { return true; }
    bool close() override { return true; }
    std::int64_t readFrames(std::int64_t, void*) override { return 0; }
    // Waits while the frames written so far are still ahead of the playback clock.
    std::int64_t writeFrames(std::int64_t count, const void* buffer) override;
    std::int64_t seek(std::int64_t frame) override { return frame < 0 ? -1 : frame; }
    std::int64_t tell() override { return written.load(); }
    int getFrameSize() override { return channels * static_cast<int>(sizeof(float)); }
    int getChannelCount() override { return channels; }
    float getSampleRate() override { return rate; }
    std::int64_t getLength() override { return written.load(); }
    bool setLength(std::int64_t) override { return true; }
    int getSampleType() override { return floatSamples; }
    int getBitsPerSample() override { return 32; }

    std::int64_t getFramesWritten() const { return written.load(); }
    // A frame of the last write, for the ear of a test.
    float getLastSample() const { return lastSample.load(); }
    // How far ahead of the clock the writes may run.
    static constexpr double bufferSeconds { 0.05 };

private:
    float rate { 44100.0f };
    int channels { 1 };
    std::atomic<std::int64_t> written { 0 };
    std::atomic<float> lastSample { 0.0f };
    std::chrono::steady_clock::time_point started {};
};
