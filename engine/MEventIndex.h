#pragma once

// The position index of an event list: the list's events in list order, cut
// into blocks of a few hundred, so that finding the n-th event, an event's
// place and the place of a start time take a binary search over the blocks
// and one within a block, and an insertion or a removal moves at most a
// block's worth of pointers. Each event notes its block, so that removing it
// needs no search by time (many events may share a start).
//
// It reads starts live from the events: it relies on the list being sorted,
// as the list itself does. The blocks' first places and last events are kept
// side by side in arrays of their own, so that the searches over the blocks
// read contiguous memory and only the events they compare.

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class MEvent;

struct MEventIndexBlock {
    std::vector<MEvent*> events;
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

    // Where an event of the start goes, after the equal ones: a block and a place in it,
    // found by one search, so that sorting an event in needs no second one.
    struct Slot {
        int block { -1 };
        int offset { 0 };
    };
    Slot slotAfterStart(double start) const;
    // The event just before the slot; null at the front.
    MEvent* eventBefore(const Slot& slot) const;
    // Inserts at the slot, which no change since slotAfterStart has moved.
    void insertAt(const Slot& slot, MEvent* event);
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
    void removeBlock(std::size_t block);
    static void noteBlock(MEventIndexBlock* block, std::size_t from);

    // Blocks keep their addresses: events note the block that holds them.
    std::vector<std::unique_ptr<MEventIndexBlock>> blocks;
    // The blocks' first places, brought up to date when asked for: an insertion moves the
    // places of every block after its own, and a run of insertions asks for none.
    const std::vector<int>& knownFirsts() const;

    // Per block: the place in the whole index of its first event (valid for the leading
    // firstsKnown blocks), and its last event.
    mutable std::vector<int> firsts;
    mutable std::atomic<std::size_t> firstsKnown { 0 };
    // Readers share the index: one of them brings the places up to date.
    mutable std::mutex firstsLock;
    std::vector<MEvent*> lasts;
    int total { 0 };
    int holders { 0 };
};
