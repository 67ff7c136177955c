#pragma once

// The waveform overview of one audio stream: for every 256 frames and every
// channel one pair of bytes (largest positive, largest negative excursion).
// Views draw from it instead of scanning audio. It is kept in a peak file,
// checked against the audio when opened, rebuilt when stale, shifted after
// edits, and archived as a plain record for clips that are not a single file.
//
// Builds run on the caller's thread (the main thread or a background job);
// the flags are atomic so a view may look at them meanwhile. A view leaves the
// pairs alone while the building flag is set.

#include "collect/FShared.h"
#include "collect/FSharedHolder.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class AudioAccessor;
class AudioImageProgress;
class AudioImageRecorder;
class AudioStream;
class FFileStream;
class FStream;
class FNPath;

class AudioImage : public FShared {
    TARVEX_CLASS(AudioImage)

    static constexpr int framesPerPeak = 256;
    // Pair blocks stay this small so long files need no large contiguous allocation.
    static constexpr std::int64_t maxBlockBytes = 65536;
    // Frames a build reads at a time.
    static constexpr std::int64_t framesPerRead = 16384;

    // Flags.
    static constexpr std::uint32_t fileExpected = 0x01;  // a peak file is on disk and used
    static constexpr std::uint32_t fileOlder = 0x02;  // the peak file is older than the audio file
    static constexpr std::uint32_t pairsChanged = 0x04;  // since the data was last written
    static constexpr std::uint32_t fromArchive = 0x08;  // the pairs came from an archived record
    static constexpr std::uint32_t buildFailed = 0x10;
    static constexpr std::uint32_t building = 0x20;

    // Empty, as the class factory makes it.
    AudioImage() = default;
    // Retains both; with load, and both present, reads the peak file at once.
    AudioImage(AudioStream* stream, FNPath* path, bool load);
    // Without a path, over a stream that shows frameCount frames of the source's
    // stream from startFrame on: the matching pairs are copied.
    AudioImage(AudioStream* stream, const AudioImage& source, std::int64_t startFrame, std::int64_t frameCount);
    // Stream and path shared, pairs and flags copied.
    AudioImage(const AudioImage& other);
    AudioImage& operator=(const AudioImage&) = delete;
    ~AudioImage() override;

    CmObject* clone() const override { return new AudioImage(*this); }
    // Only the path, as an object; a path read means a peak file is expected.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    AudioStream* getStream() const { return stream.get(); }
    void setStream(AudioStream* newStream);
    FNPath* getPath() const { return path.get(); }
    void setPath(FNPath* newPath);
    std::uint32_t getFlags() const { return flags.load(); }
    bool hasFlag(std::uint32_t flag) const { return (flags.load() & flag) != 0; }
    void setFlag(std::uint32_t flag, bool on);
    // Not out of date, not building, not failed.
    bool isReady() const;

    // Change counting: every change of the pairs, their count or the stream counts one, after
    // the change, so that columns made from the pairs are current as long as the count they were
    // made at holds. The serial tells images apart where an address is used again.
    std::uint64_t getChangeCount() const { return changes.load(std::memory_order_acquire); }
    std::uint64_t getSerial() const { return serial; }
    void noteChange() { changes.fetch_add(1, std::memory_order_acq_rel); }

    // Pairs
    std::int64_t getPairCount() const { return pairCount; }
    void setPairCount(std::int64_t count);
    // The two bytes of pair index (peak x channels + channel), null beyond the blocks.
    std::uint8_t* pairAt(std::int64_t index) const;
    void setPair(std::int64_t index, std::uint8_t positive, std::uint8_t negative);
    // Fewer valid pairs than the stream's current length and channel count need.
    bool isOutOfDate() const;
    // The pair bytes frames need at the stream's channel count; -1 is the stream's length.
    std::int64_t bytesFor(std::int64_t frames) const;

    // Building and storing
    // Scans the frames (the whole stream when the image is empty); false on failure.
    bool build(std::int64_t startFrame, std::int64_t frameCount);
    // After deltaFrames were inserted (positive) or removed (negative) at startFrame.
    bool update(std::int64_t startFrame, std::int64_t deltaFrames);
    // Loads, or builds and saves; false with header updates suppressed or a failed build.
    bool ensureCurrent();
    bool load();
    // Writes header and pairs, only when the image is complete.
    bool saveComplete() { return save(true); }
    // Rewrites only the header of an existing file; a new file gets the pairs too.
    bool saveCurrent() { return save(false); }
    // The peak file is older than the audio file, or missing.
    bool isPeakFileNewer();
    // The audio file was renamed or moved: the peak file follows its name.
    void relocate();
    // Renames the peak file to newPath's name and rewrites its header.
    bool renamePeakFile(const FNPath* newPath);
    // Drops all pairs.
    void clear();
    // Sizes the blocks for frames (-1: the stream's length); the byte count, or 0 when allocation fails.
    std::int64_t reserve(std::int64_t frames);

    // While a file is recorded: grows the block list for frames, in blocks of at
    // least channels x chunk zero bytes, keeping more than two thirds of such a
    // step spare; false when the blocks cannot grow. Blocks may exceed maxBlockBytes.
    bool ensureCapacity(std::int64_t frames, std::int64_t chunk);
    // A recorder that fills the image from the bytes of a recording.
    std::unique_ptr<AudioImageRecorder> createRecorder();

    // The archived record: frames per peak, the byte count twice, the pairs.
    bool readPeaks(FArchive* archive);
    bool writePeaks(FArchive* archive) const;

    // For PeakCursor: the blocks in pair order.
    const std::vector<std::vector<std::uint8_t>>& getBlocks() const { return blocks; }
    std::vector<std::vector<std::uint8_t>>& getBlocks() { return blocks; }

private:
    bool save(bool completeOnly);
    FFileStream* openForSaving(bool& created);
    bool fillBlocks(FStream* source, std::int64_t bytes);
    bool writeBlocks(FStream* target, std::int64_t bytes) const;
    bool scanFrames(AudioAccessor& accessor, std::int64_t frameCount, std::int64_t nextPair,
                    AudioImageProgress* progress);
    int channelCount() const;

    FSharedHolder<AudioStream> stream;
    FSharedHolder<FNPath> path;
    std::vector<std::vector<std::uint8_t>> blocks;
    std::int64_t pairCount { 0 };
    std::atomic<std::uint32_t> flags { 0 };
    const std::uint64_t serial { nextSerial() };
    std::atomic<std::uint64_t> changes { 0 };

    static std::uint64_t nextSerial();
};
