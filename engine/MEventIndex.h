#pragma once

// The position index of an event list: the list's events in list order, cut
// into blocks of a few hundred, so that finding the n-th event, an event's
// place and the place of a start time take a binary search over the blocks
// and one within a block, and an insertion or a removal moves at most a
// block's worth of pointers. Each event notes its block, so that removing it
// needs no search by time (many events may share a start).
//
// It reads starts live from the events: it relies on the list being sorted,
// as the list itself does.

#include <memory>
#include <vector>

class MEvent;

struct MEventIndexBlock {
    std::vector<MEvent*> events;
    // The place in the whole index of the block's first event.
    int first { 0 };
};

class MEventIndex {
public:
    MEventIndex() = default;
    MEventIndex(const MEventIndex&) = delete;
    MEventIndex& operator=(const MEventIndex&) = delete;

    void clear();
    // Indexes the chain that starts at the event, following its links.
    void rebuild(MEvent* first);

    int count() const { return total; }
    // The count of tracks and parts: events a walk enters, whatever their start.
    int holderCount() const { return holders; }
    MEvent* at(int index) const;
    // The event's place, or -1 when this index does not hold it.
    int indexOf(const MEvent* event) const;
    // The count of leading events that start at or before the time: the place
    // a new event of that start goes, after the equal ones.
    int countStartingAtOrBefore(double start) const;
    // The count of leading events that start before the time.
    int countStartingBefore(double start) const;

    void insertAt(int index, MEvent* event);
    // False when this index does not hold the event.
    bool erase(const MEvent* event);

    // Largest block size; a block that outgrows it is split in two.
    static constexpr std::size_t blockLimit { 512 };

private:
    // The block holding the place (the last block for the place after the
    // end), or -1 for an empty index.
    int blockOfPlace(int index) const;
    // The block the event notes, when it is one of ours; -1 otherwise.
    int blockOfEvent(const MEvent* event) const;
    void shiftFirsts(int fromBlock, int delta);
    void splitBlock(int block);
    void dropOrMergeBlock(int block);
    static void noteBlock(MEventIndexBlock* block, std::size_t from);

    std::vector<std::unique_ptr<MEventIndexBlock>> blocks;
    int total { 0 };
    int holders { 0 };
};
