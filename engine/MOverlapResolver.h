#pragma once

// Turns overlapping timed items into the segments that are actually heard
// or seen, for the audio and video players: where items overlap, the one
// with the greater priority pair wins (on equal pairs the later one), and a
// covered item resumes once the winner ends. The derived player gives the
// source of items, their priorities and the segment objects.

#include <cstdint>
#include <utility>
#include <vector>

class PEvent;

class MOverlapResolver {
public:
    // Items in start order.
    class Source {
    public:
        virtual ~Source() = default;
        // The item after the one last taken (none: the first); a new reference or null.
        virtual PEvent* nextAfter(PEvent* last) = 0;
    };
    using Priority = std::pair<std::int32_t, std::int32_t>;

    explicit MOverlapResolver(Source* source) : source(source) { }
    MOverlapResolver(const MOverlapResolver&) = delete;
    MOverlapResolver& operator=(const MOverlapResolver&) = delete;
    virtual ~MOverlapResolver();

    // The next visible segment (a new reference), or null at the end. Every
    // segment starts where the one before ended or later, and ends after it
    // starts, so a walk ends for any layout of a finite source.
    PEvent* nextSegment();
    // Lets go of the begun items and the lookahead; back to position 0.
    void clear();
    double getPosition() const { return position; }

protected:
    virtual Priority priorityOf(const PEvent* item) const = 0;
    // A new segment for the item; the resolver sets its span, offset and source.
    virtual PEvent* createSegment(PEvent* item) = 0;

private:
    PEvent* pull();
    PEvent* peek();
    PEvent* takeLookahead() { return std::exchange(lookahead, nullptr); }
    bool wins(const PEvent* challenger, const PEvent* holder) const;
    // Into the begun items while it lasts past the position, else let go.
    void admit(PEvent* item);
    void admitBegun();
    void dropEnded();
    // Of the begun items, the one heard at the position.
    PEvent* heard() const;
    // Where the heard item stops being heard: where a later item that beats it
    // begins, or its own end. Items passed on the way join the begun ones.
    double segmentEnd(const PEvent* item);

    Source* source { nullptr };  // not owned
    std::vector<PEvent*> begun;  // begun before the position, ending after it; source order; one reference each
    PEvent* lookahead { nullptr };  // one reference
    PEvent* last { nullptr };  // the item last taken from the source, one reference
    double position { 0.0 };
};
