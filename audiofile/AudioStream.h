#pragma once

// A run of sample frames that describes its own format: the one interface
// through which files, clusters, memory streams and the previewer are read and
// written. Converting between formats is the accessor's business, not the stream's.

#include "collect/FShared.h"
#include "collect/FSharedHolder.h"
#include "storage/FNPath.h"

#include <atomic>
#include <cstdint>

class AudioFile;

class AudioStream : public FShared {
    TARVEX_CLASS(AudioStream)

    // Sample types.
    static constexpr int unsignedSamples = 0;  // offset form: 128 is silence at 8 bits
    static constexpr int signedSamples = 1;
    static constexpr int floatSamples = 2;  // IEEE 32-bit, full scale -1.0 to +1.0

    // Channel layouts.
    static constexpr int interleaved = 0;
    static constexpr int split = 1;  // a block holds all of channel 0, then all of channel 1, ...

    // Open modes.
    static constexpr int openRead = 0;  // others may read
    static constexpr int openReadExclusive = 1;  // nobody else may open the file
    static constexpr int openReadShared = 2;  // others may read and write
    static constexpr int openReadWrite = 3;  // others may read and write

    // Stream flags.
    static constexpr std::uint32_t headerUpdatesSuppressed = 0x1;
    // Set by every constructor, cleared once the stream was read from or written
    // to an archive: a stream that never was can belong to nobody but its holder.
    static constexpr std::uint32_t notArchived = 0x2;
    static constexpr std::uint32_t writeProtected = 0x4;

    AudioStream() = default;
    // Retains the path.
    explicit AudioStream(FNPath* path);
    // A copy holds a clone of the other's path, never the same one.
    AudioStream(const AudioStream& other);
    AudioStream& operator=(const AudioStream& other);
    ~AudioStream() override;

    // The count changes atomically: job threads (peak builds, fade renders)
    // open accessors on streams the GUI thread retains and releases as well.
    // Same answers as FShared: release gives the count after the decrement.
    int release() override;
    void retain() override { sharedCount.fetch_add(1, std::memory_order_relaxed); }
    int getRefCount() const override { return sharedCount.load(std::memory_order_acquire); }

    // Both have paths and the paths are equal.
    bool isEqual(const CmObject* other) const override;
    // The path as an archived object; both clear the not-archived flag.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    // Where the stream's data lives; may be null.
    virtual FNPath* getPath() const { return path.get(); }
    virtual bool setPath(FNPath* newPath);

    // Storage and opening; close undoes one successful open or create.
    virtual bool create() = 0;
    virtual bool open(int mode) = 0;
    virtual bool close() = 0;
    virtual bool remove() { return false; }
    virtual void setHeaderUpdatesSuppressed(bool suppressed);
    virtual bool areHeaderUpdatesSuppressed() const { return (streamFlags & headerUpdatesSuppressed) != 0; }

    // Frames at the position; -1 on error, 0 at the end of the data.
    virtual std::int64_t readFrames(std::int64_t count, void* buffer) = 0;
    virtual std::int64_t writeFrames(std::int64_t count, const void* buffer) = 0;
    // The new position, -1 on error.
    virtual std::int64_t seek(std::int64_t frame) = 0;
    virtual std::int64_t tell() = 0;
    virtual bool isWriteProtected() { return (streamFlags & writeProtected) != 0; }

    // The sample format. A kind that reads a header to know it may touch the disk here.
    virtual int getChannelLayout() { return interleaved; }
    virtual int getFrameSize() { return 0; }
    virtual bool isByteSwapped() { return false; }
    virtual int getChannelCount() { return 1; }
    virtual float getSampleRate() { return 1.0f; }
    virtual std::int64_t getLength() { return 0; }
    virtual bool setLength(std::int64_t /*frames*/) { return false; }
    virtual int getSampleType() { return signedSamples; }
    // Derived from the frame size where a kind does not know its width.
    virtual int getBitsPerSample();

    // Kinds shared between threads lock here around compound operations.
    virtual void lock() { }
    virtual void unlock() { }
    virtual AudioFile* asAudioFile() { return nullptr; }

    std::uint32_t getStreamFlags() const { return streamFlags; }
    void setStreamFlag(std::uint32_t flag, bool on);

protected:
    FSharedHolder<FNPath> path;
    // Writing to an archive clears notArchived, so even a const stream changes it.
    mutable std::uint32_t streamFlags { notArchived };

private:
    std::atomic<int> sharedCount { 1 };
};
