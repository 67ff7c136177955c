#pragma once

// The format of one audio file: reads, writes and rewrites its header, and
// moves sample frames at the data offset that the header establishes. Each
// format derives from it; every AudioFile owns one bound to itself.

#include "audiofile/AudioAttribute.h"
#include "collect/FShared.h"

#include <cstdint>
#include <functional>

class AudioFile;
class CmText;
class FFileStream;

class AudioFileHandler : public FShared {
    TARVEX_CLASS(AudioFileHandler)

    // Native access flags, as the file system takes them.
    static constexpr int accessRead = 1;
    static constexpr int accessWrite = 2;
    static constexpr int shareRead = 4;
    static constexpr int shareWrite = 8;
    // The flags an open mode of AudioStream maps to; 0 for an unknown mode.
    static int accessFlagsForMode(int mode);

    // What a header may state and still be read: a format beyond these could
    // not be converted, played or written back by any writer here, and the
    // channel count bounds what one file may make of the disk and the pool.
    static constexpr int largestChannelCount = 1024;
    // 8-, 16-, 24- and 32-bit integers, and floats of 32 bits only.
    static bool isStoredSampleFormat(int bitsPerSample, bool floats);
    static bool isStoredChannelCount(int channels) { return channels > 0 && channels <= largestChannelCount; }

    // Not retained: the file owns its handler.
    explicit AudioFileHandler(AudioFile* file);
    AudioFileHandler(const AudioFileHandler&) = delete;
    AudioFileHandler& operator=(const AudioFileHandler&) = delete;
    // Closes a stream that is still open.
    ~AudioFileHandler() override;

    CmObject* clone() const override { return nullptr; }

    // Opens the stream and reads the header unless the file knows it already.
    // A header that cannot be read detaches the handler from its file (isDetached).
    virtual bool open(int accessFlags);
    // Creates or empties the file and writes the header of an empty file; a
    // header that cannot be written removes the file again.
    virtual bool create();
    virtual bool close();
    // The length from the file's size; false without a stream.
    virtual bool updateLength();
    virtual bool readHeader() = 0;
    virtual bool writeHeader() = 0;
    // Rewrites the header of the open file in place: length, regions, attributes.
    virtual bool updateHeader() = 0;
    // Copies from another file's attributes those the format can store.
    virtual void takeAttributes(const AudioAttributeList& /*attributes*/) { }
    virtual void adjustAttributes() { }
    // "C" for mono, "L" and "R" for stereo; false for anything else.
    virtual bool getChannelSuffix(int channel, CmText& text);
    // Frames moved at the stream's position; -1 without a stream.
    virtual std::int64_t readFrames(std::int64_t count, void* buffer);
    virtual std::int64_t writeFrames(std::int64_t count, const void* buffer);
    virtual std::int64_t seek(std::int64_t frame);
    virtual std::int64_t tell();
    // Bits per second.
    virtual float getBitRate();
    virtual bool isCoded() { return false; }
    // The file is coded, yet readFrames gives plain samples of the file's format:
    // the handler decodes them itself.
    virtual bool decodesSamples() { return false; }

    AudioFile* getFile() const { return file; }
    FFileStream* getStream() const { return stream; }
    bool hasStream() const { return stream != nullptr; }
    // The handler refused its file's header and must be dropped by the file.
    bool isDetached() const { return detached; }

protected:
    // Opens the file at the file's path; false when it cannot be opened or is empty.
    bool openStream(int accessFlags);
    void closeStream();
    // Runs the header update on a stream that can write. A file open for reading only gets a
    // writing stream of its own for the update, so that changes made while it was read are
    // not lost; the reading stream is the handler's again afterwards.
    bool updateOnWritingStream(const std::function<bool()>& update);
    // The file's data offset plus a number of frames, in bytes.
    std::int64_t bytePositionOf(std::int64_t frame) const;

    AudioFile* file { nullptr };
    FFileStream* stream { nullptr };
    bool detached { false };
};
