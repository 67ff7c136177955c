#pragma once

// A cursor over the events of a node, with an optional filter. While it
// lives it holds the tree's lock for its mode; callers release it when done.

#include "collect/FShared.h"

#include <cstdint>

class MEvent;
class MEventFilter;

class MAccessor : public FShared {
    TARVEX_CLASS(MAccessor)

    // Modes: the read lock; the write lock, reporting the node's changes at
    // the end; no lock (the caller holds it, or no other thread reaches the node).
    static constexpr std::int32_t readMode { 0 };
    static constexpr std::int32_t writeMode { 1 };
    static constexpr std::int32_t unlockedMode { 2 };

    MAccessor() = default;
    explicit MAccessor(std::int32_t mode) : mode(mode) { }
    MAccessor(const MAccessor&) = delete;
    MAccessor& operator=(const MAccessor&) = delete;

    CmObject* clone() const override { return nullptr; }

    // The cursor.
    virtual bool isDone() const { return true; }
    // The current element, then on to the next accepted one.
    virtual MEvent* next() { return nullptr; }
    // The current element, then back to the previous accepted one.
    virtual MEvent* previous() { return nullptr; }
    virtual MEvent* current() const { return nullptr; }
    // To the very event (no filter), or done.
    virtual void seekTo(const MEvent*) { }
    virtual void first() { }
    virtual void last() { }
    // Ends on the last element that starts at or before the time, when there is one.
    virtual void seekTime(double time);
    // To the first accepted element that starts at or after the time (in the
    // node's own units), or done; without a faster way, first, then on.
    virtual void seekFirstStartingFrom(double time);
    // Whether a track or a part may be among the elements: a walk that must
    // enter those cannot skip ahead by start.
    virtual bool mayHoldTracksOrParts() const { return true; }
    // The element whose start is nearest the time; the earlier on a tie.
    virtual MEvent* findNearest(double time);

    // Changes.
    virtual bool removeCurrent() { return true; }
    virtual bool remove(MEvent*) { return true; }
    virtual bool insert(MEvent*) { return true; }

    // Queries; with a filter they count and index accepted elements only.
    virtual bool contains(const MEvent*) const { return false; }
    virtual int indexOf(const MEvent*) const { return -1; }
    virtual MEvent* at(int) const { return nullptr; }
    virtual int count() const { return 0; }
    // Removes and releases every accepted element.
    virtual bool removeMatching() { return false; }

    // Not owned; setting moves to the first accepted element.
    virtual void setFilter(MEventFilter* newFilter);
    virtual MEventFilter* getFilter() const { return filter; }

    std::int32_t getMode() const { return mode; }

protected:
    bool accepts(const MEvent* event) const;

private:
    std::int32_t mode { readMode };
    MEventFilter* filter { nullptr };
};
