#pragma once

// A whole piece of audio held in one growable memory block instead of a file:
// what a render into memory hands back, and what the engine can play straight
// from memory. The block starts with a header of headerSize zero bytes, then
// the interleaved frames.

#include "audiofile/AudioStream.h"
#include "collect/CmBuffer.h"

#include <cstdint>
#include <functional>

class AudioMemoryStream : public AudioStream {
    TARVEX_CLASS(AudioMemoryStream)

    // Bytes in front of frame 0; always zero.
    static constexpr int headerSize = 4;

    // Receives the memory block (to be freed with free()) and owns it from then on.
    using ReleaseFunction = std::function<void(std::uint8_t* block)>;

    // 16-bit signed mono at 44100 Hz, empty; the format is set right after construction.
    AudioMemoryStream() = default;
    // 32-bit float frames of that many channels: what renders into memory use.
    static AudioMemoryStream* forFloatFrames(int channels, float rate);
    AudioMemoryStream(const AudioMemoryStream& other);
    AudioMemoryStream& operator=(const AudioMemoryStream&) = delete;
    // With a release function, the block goes to it instead of being freed.
    ~AudioMemoryStream() override;

    CmObject* clone() const override { return new AudioMemoryStream(*this); }
    // The other is a memory stream whose block has the same used length and bytes.
    bool isEqual(const CmObject* other) const override;
    // The block in its buffer form, then length, rate, width, channels, sample type.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    // No path, nothing to create, open or remove.
    FNPath* getPath() const override { return nullptr; }
    bool setPath(FNPath*) override { return false; }
    bool create() override { return true; }
    bool open(int) override { return true; }
    bool close() override { return true; }
    bool remove() override { return false; }

    // Always n: frames outside the stored range read as silence.
    std::int64_t readFrames(std::int64_t count, void* buffer) override;
    // Nothing at a negative position (0); a gap in front of the frames reads as silence.
    std::int64_t writeFrames(std::int64_t count, const void* buffer) override;
    // Any position, before the start or past the end.
    std::int64_t seek(std::int64_t frame) override;
    std::int64_t tell() override { return position; }

    int getFrameSize() override { return frameSize(); }
    int getChannelCount() override { return channels; }
    float getSampleRate() override { return rate; }
    std::int64_t getLength() override { return length; }
    // Grows the block to hold the frames; false for a negative count or a refused block.
    bool setLength(std::int64_t frames) override;
    int getSampleType() override { return sampleType; }
    int getBitsPerSample() override { return width; }

    void setChannelCount(int count) { channels = static_cast<std::int16_t>(count); }
    void setSampleRate(float newRate) { rate = newRate; }
    void setBitsPerSample(int bits) { width = static_cast<std::int16_t>(bits); }
    void setSampleType(int type) { sampleType = type; }
    void setReleaseFunction(ReleaseFunction function) { releaseFunction = std::move(function); }

    // Where frame 0 starts in the block.
    int getHeaderSize() const { return headerSize; }
    const CmBuffer& getMemory() const { return memory; }
    // Hands out the block (free() it); the stream is left without memory and with length 0.
    std::uint8_t* detachData();

private:
    int frameSize() const;
    std::uint8_t silenceByte() const;
    bool growTo(std::int64_t frames);

    CmBuffer memory;
    std::int64_t length { 0 };
    std::int64_t position { 0 };
    float rate { 44100.0f };
    std::int16_t width { 16 };
    std::int32_t sampleType { signedSamples };
    std::int16_t channels { 1 };
    ReleaseFunction releaseFunction;
};
