#pragma once

// A virtual stream spliced from pieces of other streams and silence: the edit
// list behind an audio clip. It reads like one continuous stream; editing it
// changes the list, never the files. A cluster that is exactly its one file
// behaves like that file and alone can be written, resized or created.
//
// The segments tile the cluster: the first starts at 0, each starts where the
// one before ends, and every stream a segment reads is in the streams list.

#include "audiofile/AClusterSegment.h"
#include "audiofile/AudioStream.h"
#include "collect/FLock.h"
#include "collect/FSharedHolder.h"

#include <cstdint>
#include <memory>
#include <vector>

class AudioFile;
class FNPath;

class AudioCluster : public AudioStream {
    TARVEX_CLASS(AudioCluster)

    // Empty, as the class factory makes it before an archive read.
    AudioCluster();
    // An AudioFile for the path, and one segment over all of it.
    explicit AudioCluster(FNPath* path);
    // One segment over all of the stream; the path is the stream's.
    explicit AudioCluster(AudioStream* stream);
    // The same streams and copies of the segments, closed, at position 0.
    AudioCluster(const AudioCluster& other);
    AudioCluster& operator=(const AudioCluster&) = delete;
    // Closes what is open and clears the lists.
    ~AudioCluster() override;

    CmObject* clone() const override { return new AudioCluster(*this); }
    // Another cluster with the same content over this one's length.
    bool isEqual(const CmObject* other) const override;
    // The path, the streams, then the segments, each list in the container form.
    // Reading refuses segments that do not tile or name a stream the list lacks.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;
    // Every stream a segment reads is valid; a single segment past its file's end is cut to it.
    bool isValid() const override;

    // AudioStream
    bool setPath(FNPath* newPath) override;
    bool create() override;
    bool open(int mode) override;
    bool close() override;
    bool remove() override;
    void setHeaderUpdatesSuppressed(bool suppressed) override;
    bool areHeaderUpdatesSuppressed() const override;
    // Silence before the start and past the end: 128 for unsigned 8-bit, else 0.
    std::int64_t readFrames(std::int64_t count, void* buffer) override;
    // Only into the single file of a single segment.
    std::int64_t writeFrames(std::int64_t count, const void* buffer) override;
    std::int64_t seek(std::int64_t frame) override;
    std::int64_t tell() override { return position; }
    bool isWriteProtected() override;
    // The format is the first stream's.
    int getChannelLayout() override;
    int getFrameSize() override;
    bool isByteSwapped() override;
    int getChannelCount() override;
    float getSampleRate() override;
    int getSampleType() override;
    int getBitsPerSample() override;
    std::int64_t getLength() override;
    bool setLength(std::int64_t frames) override;
    void lock() override { clusterLock.lock(); }
    void unlock() override { clusterLock.unlock(); }
    AudioFile* asAudioFile() override { return getSourceFile(); }

    // Editing; each ends normalised.
    bool removeRange(std::int64_t start, std::int64_t count);
    // Inserts count frames of the source cluster, or silence without one.
    bool insertRange(std::int64_t start, std::int64_t count, const AudioCluster* source);
    bool replaceRange(std::int64_t start, std::int64_t count, const AudioCluster* source);
    // A new cluster of the range, or null when it holds no segment.
    AudioCluster* createSubCluster(std::int64_t start, std::int64_t count) const;
    // The range as a new cluster, leaving silence in its place; null when it holds no segment.
    AudioCluster* takeRange(std::int64_t start, std::int64_t count);
    // Drops empty segments and merges neighbours that continue each other.
    void normalize();
    // A new single-file cluster over a new empty file of this cluster's type and
    // format, named after this one with the next free number; created (and so open), or null.
    AudioCluster* createNewFile(FNPath* folder) const;

    // Streams and segments
    AudioFile* getSourceFile() const;
    AudioStream* getFirstStream() const { return streams.empty() ? nullptr : streams.front().get(); }
    AudioFile* getAudioFileAt(int n) const;
    int countAudioFiles() const;
    bool isSinglePlainFile();
    int getSegmentCount() const { return static_cast<int>(segments.size()); }
    const AClusterSegment& getSegment(int index) const { return segments[static_cast<std::size_t>(index)]; }
    int getStreamCount() const { return static_cast<int>(streams.size()); }
    AudioStream* getStreamAt(int index) const { return streams[static_cast<std::size_t>(index)].get(); }
    // The first stream segment whose last frame is at or after the frame; null when none.
    // Valid until the next edit.
    const AClusterSegment* segmentAt(std::int64_t frame) const;
    const AClusterSegment* nextStreamSegment(const AClusterSegment* segment) const;
    // Copies of the segments from the first ending after firstFrame to the last
    // starting at or before lastFrame (inclusive frames), silence included.
    void collectSegments(std::vector<AClusterSegment>& list, std::int64_t firstFrame, std::int64_t lastFrame) const;
    // The segments of the n-th file are cut to the file's length, and the cluster tiled again.
    void fitSegmentsToFile(int n);
    // Same streams (or equal ones unless strict) and lined-up source frames over the range.
    bool hasSameContent(const AudioCluster* other, std::int64_t start, std::int64_t count, bool strict) const;

    // Housekeeping
    // Secondary files no segment uses leave the list; those the program made as
    // temporary files, that only this cluster holds and that were never archived,
    // are deleted from disk.
    void removeUnusedFiles();
    void clear();

private:
    using Segments = std::vector<AClusterSegment>;

    bool holdsStream(const AudioStream* stream) const;
    void addStream(AudioStream* stream);
    bool isUsedBySegments(const AudioStream* stream) const;
    void syncFirstSegmentLength();
    int silenceByte();
    bool checkValidity();
    bool tiles() const;
    void retile();
    // Reading
    std::int64_t readSegment(AClusterSegment& segment, std::int64_t cur, std::int64_t n, std::uint8_t* out,
                             bool lastSegment, bool& dataEnded);
    // Editing
    void shiftFrom(std::size_t index, std::int64_t frames);
    void joinStreamsOf(const Segments& pieces);
    Segments piecesFrom(const AudioCluster* source, std::int64_t start, std::int64_t count) const;
    std::size_t insertionIndex(std::int64_t start, bool& found);

    std::vector<FSharedHolder<AudioStream>> streams;  // distinct; the first gives the format
    Segments segments;
    std::int64_t position { 0 };
    int openCount { 0 };
    FLock clusterLock;
};
