#pragma once

// How processes, editors, imports, exports and peak builders read and write the
// frames of a stream: the caller states the format it wants to see, and the
// accessor converts on the way in and out, with a frame position of its own.
// Many accessors may be open on one stream; each locks the stream for each
// transfer. An accessor is used by one thread at a time.

#include "audiofile/AudioSampleFormat.h"
#include "collect/FShared.h"
#include "collect/FSharedHolder.h"

#include <cstdint>
#include <memory>
#include <vector>

class AudioConverter;
class AudioStream;

class AudioAccessor : public FShared {
    TARVEX_CLASS(AudioAccessor)

    // Open flags.
    static constexpr std::uint32_t writeAccess = 0x4;  // the stream opens for reading and writing
    static constexpr std::uint32_t alreadyOpen = 0x8;  // the accessor takes over the caller's open
    static constexpr std::uint32_t exclusiveRead = 0x10;  // nobody else may open the file
    // Which of width and frame size gives way when they disagree.
    static constexpr int keepWidth = 0;
    static constexpr int keepFrameSize = 1;

    // Without a stream: 44100 Hz, frame size 1, signed, interleaved, one channel, native byte order.
    AudioAccessor();
    // Opens the stream as the flags say and shows its own format in native byte
    // order. Invalid when the stream is invalid, cannot be opened, or is
    // write-protected while write access is asked for.
    AudioAccessor(AudioStream* stream, std::uint32_t openFlags, bool quality);
    // The stream (opened once more for the copy), position, flags and format; a converter of its own.
    AudioAccessor(const AudioAccessor& other);
    AudioAccessor& operator=(const AudioAccessor&) = delete;
    // Closes and releases the stream when it holds an open of it.
    ~AudioAccessor() override;

    CmObject* clone() const override { return new AudioAccessor(*this); }
    bool isValid() const override { return opened; }

    AudioStream* getStream() const { return stream.get(); }
    // The caller's side of every transfer.
    const AudioSampleFormat& getFormat() const { return format; }
    float getSampleRate() const { return format.sampleRate; }
    void setSampleRate(float rate) { format.sampleRate = rate; }
    int getBitsPerSample() const { return format.bitsPerSample; }
    void setBitsPerSample(int bits);
    int getFrameSize() const { return format.frameSize; }
    void setFrameSize(int bytes);
    int getSampleType() const { return format.sampleType; }
    void setSampleType(int type) { format.sampleType = type; }
    int getChannelLayout() const { return format.channelLayout; }
    void setChannelLayout(int layout) { format.channelLayout = layout; }
    int getChannelCount() const { return format.channelCount; }
    void setChannelCount(int channels);
    bool isByteSwapped() const { return format.byteSwapped; }
    void setByteSwapped(bool swapped) { format.byteSwapped = swapped; }
    void copyFormat(const AudioAccessor* other) { format = other->format; }
    // The other stream's format; its byte order when asked to keep the own stream's, else native.
    void setFormatFrom(AudioStream* other, bool keepOwnByteOrder);

    // In stream frames; setting it does not seek, the next transfer does.
    std::int64_t getPosition() const { return position; }
    // Frames converted ahead of the old position are dropped.
    void setPosition(std::int64_t frame);
    // In the accessor's frames.
    std::int64_t getLength();

    // Frames in the accessor's format: -1 when the stream cannot be positioned
    // or a conversion fails, the stream's answer when it delivers nothing.
    std::int64_t readFrames(std::int64_t count, void* buffer);
    // last ends the written stream for the rate converter.
    std::int64_t writeFrames(std::int64_t count, const void* buffer, bool last);

    bool needsConversion();
    // Made on first use; null when it cannot be made.
    AudioConverter* getConverter();

private:
    bool openStream(AudioStream* candidate);
    void takeStreamFormat();
    void fixFrameSize(int keep);
    std::int64_t readConverted(std::int64_t count, std::uint8_t* out);
    std::int64_t takePending(std::int64_t count, std::uint8_t* out);

    FSharedHolder<AudioStream> stream;
    bool opened { false };
    std::uint32_t openFlags { 0 };
    bool quality { false };
    std::int64_t position { 0 };
    AudioSampleFormat format { 44100.0f, 1, 0, 1, false, 1, 0 };
    std::unique_ptr<AudioConverter> converter;
    std::vector<std::uint8_t> buffer;  // stream-side frames of the last transfer
    // Frames the rate converter produced beyond what the caller asked for, handed out first next time.
    std::vector<std::uint8_t> pending;
    std::int64_t pendingFrames { 0 };
};
