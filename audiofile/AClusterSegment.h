#pragma once

// One piece of a cluster: frames of a stream, or silence, placed at an offset
// of the cluster. The segment holds no count on its stream: the cluster's list
// of streams keeps it alive.

#include "collect/CmObject.h"

#include <cstdint>

class AudioStream;

class AClusterSegment : public CmObject {
    TARVEX_CLASS(AClusterSegment)

    AClusterSegment() = default;
    // A null stream is silence.
    AClusterSegment(AudioStream* stream, std::int64_t sourceOffset, std::int64_t length, std::int64_t clusterOffset)
        : stream(stream), sourceOffset(sourceOffset), length(length), clusterOffset(clusterOffset) { }

    CmObject* clone() const override { return new AClusterSegment(*this); }
    // The stream as a shared object, then source offset, length and cluster offset as int64.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    AudioStream* getStream() const { return stream; }
    void setStream(AudioStream* newStream) { stream = newStream; }
    bool isSilence() const { return stream == nullptr; }
    std::int64_t getSourceOffset() const { return sourceOffset; }
    void setSourceOffset(std::int64_t frame) { sourceOffset = frame; }
    std::int64_t getLength() const { return length; }
    void setLength(std::int64_t frames) { length = frames; }
    std::int64_t getClusterOffset() const { return clusterOffset; }
    void setClusterOffset(std::int64_t frame) { clusterOffset = frame; }
    // Exclusive.
    std::int64_t getEnd() const { return clusterOffset + length; }
    std::int64_t getLastFrame() const { return getEnd() - 1; }
    // The stream frame behind a cluster frame of this segment.
    std::int64_t sourceFrameOf(std::int64_t clusterFrame) const { return sourceOffset + clusterFrame - clusterOffset; }
    // The next piece continues this one seamlessly: same stream, following frames (or both silence).
    bool isContinuedBy(const AClusterSegment& next) const;

private:
    AudioStream* stream { nullptr };
    std::int64_t sourceOffset { 0 };
    std::int64_t length { 0 };
    std::int64_t clusterOffset { 0 };
};
