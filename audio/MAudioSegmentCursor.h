#pragma once

// Cuts a sequence of cluster segments (playback segments whose target is an
// AudioCluster) into file segments, one per cluster piece a segment covers,
// each aimed at that piece's audio stream with its file offset and time line
// span. The owner drives it and serialises the calls.

#include <cstdint>

class AudioCluster;
class AClusterSegment;
class PAudioSegment;

class MAudioSegmentCursor {
public:
    // Answers the next cluster segment (a new reference) or null.
    class Source {
    public:
        virtual ~Source() = default;
        virtual PAudioSegment* nextClusterSegment() = 0;
        virtual void resetSource() = 0;
    };
    // Gives the sample rate that turns seconds into frames.
    class Owner {
    public:
        virtual ~Owner() = default;
        virtual float getCursorSampleRate() const = 0;
    };

    MAudioSegmentCursor(Source* source, Owner* owner) : source(source), owner(owner) { }
    MAudioSegmentCursor(const MAudioSegmentCursor&) = delete;
    MAudioSegmentCursor& operator=(const MAudioSegmentCursor&) = delete;
    ~MAudioSegmentCursor() { releaseCurrent(); }

    // The next file segment (a new reference for the caller), or null when
    // the source has no more. A rate of 0 gives null.
    PAudioSegment* nextFileSegment();
    // Resets the source, lets go of the current segment, back to position 0.
    void reset();
    void releaseCurrent();

    bool hasCurrent() const { return current != nullptr; }
    std::int64_t getPosition() const { return position; }

private:
    // The time line and cluster frames of the current segment.
    struct Span {
        std::int64_t base { 0 };
        std::int64_t start { 0 };
        std::int64_t end { 0 };
    };

    bool takeNext(double rate);
    Span spanOf(double rate) const;
    // The file segment for the piece, or null when the piece lies past the
    // segment's end (the current segment is then finished).
    PAudioSegment* cutPiece(const AudioCluster* cluster, const AClusterSegment* piece, const Span& span, double rate);
    void finishPieceAt(const AudioCluster* cluster, const AClusterSegment* piece, const Span& span, PAudioSegment* made,
                       double rate);

    Source* source { nullptr };  // not owned
    Owner* owner { nullptr };  // not owned
    PAudioSegment* current { nullptr };  // one reference
    std::int64_t position { 0 };
};
