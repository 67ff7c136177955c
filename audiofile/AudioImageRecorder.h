#pragma once

// Fills an image from the sample bytes of a recording while it is written, so
// that a take's waveform grows as it records, without reading the file back.
// The recording side feeds every written block; pairs collect in a ring that
// the main thread moves into the image at regular intervals; at the end the
// recorder completes the image, rebuilding from the file what it did not see.
//
// The recording side never waits: anything that would overwrite pairs not yet
// moved into the image stops the recorder instead, and the image is then built
// from the file. feed and flush run under the caller's lock.

#include "audiofile/AudioPeakKernels.h"
#include "collect/CmBuffer.h"

#include <cstdint>
#include <vector>

class AudioImage;
class AudioStream;
class RecordPeakBlock;

class AudioImageRecorder {
public:
    // The image grows in steps of channels x this many pair bytes.
    static constexpr std::int64_t imageChunk = 32768;
    // Pair bytes of the ring per channel: 8,192 peaks.
    static constexpr std::uint32_t ringBytesPerChannel = 16384;

    // Not counted: the image outlives the recorder. The bytes fed are taken in
    // the format of the image's stream until setSampleLayout says otherwise.
    explicit AudioImageRecorder(AudioImage* image);
    AudioImageRecorder(const AudioImageRecorder&) = delete;
    AudioImageRecorder& operator=(const AudioImageRecorder&) = delete;

    // The format of the bytes fed, when it is not the file's (a recording
    // input that hands over float samples); its channels must be the image's.
    void setSampleLayout(const AudioPeakKernels::SampleLayout& layout);
    static AudioPeakKernels::SampleLayout layoutOf(AudioStream* stream);

    // At the start of a recording: room in the image and in the ring.
    void reset();
    // Takes over the pairs a recording input made before the image existed; the block is cleared.
    void adoptPending(RecordPeakBlock& block);
    // Every block written to the file; false once the recorder has stopped.
    bool feed(const std::uint8_t* bytes, int frameCount);
    // From the main thread: moves the finished pairs into the image.
    void flush();
    // After the file is closed: true when the image ended complete.
    bool finish();

    bool isStopped() const { return stopped; }
    std::int64_t getFramesDone() const { return framesDone; }
    const CmBuffer& getRing() const { return ring; }

private:
    int channelCount() const { return static_cast<int>(positive.size()); }
    bool overwritesUnflushed(std::int64_t pos, std::int64_t end, bool restart) const;
    void appendPairs(std::uint32_t from, std::uint32_t to);
    void writePartialPeak();
    bool rebuildFrom(std::int64_t firstFrame);

    AudioImage* image { nullptr };
    AudioPeakKernels::SampleLayout layout;
    std::int64_t framesDone { 0 };
    int framesInPeak { 0 };
    std::int64_t framesSinceWrap { 0 };
    std::vector<float> positive;
    std::vector<float> negative;
    CmBuffer ring;
    std::uint32_t readPos { 0 };
    std::uint32_t wrapEnd { 0 };
    bool ringReserved { false };  // reset sized the ring
    bool wrapped { false };  // the ring restarted since the last flush
    bool stopped { false };
};
