#pragma once

// The position index of an event list: the list's events in list order, cut
// into blocks of a few hundred, so that finding the n-th event, an event's
// place and the place of a start time take a binary search over the blocks
// and one within a block, and an insertion or a removal moves at most a
// block's worth of pointers. Each event notes its block, so that removing it
// needs no search by time (many events may share a start).
//
// Beside each event it keeps the start the event had when it came in, and
// beside each block its last event's: a search by time runs over those
// contiguous numbers and then reads the two events around the place it found.
// Their live starts decide: when they bound the time as the place needs (the
// list is sorted, so one place does), the place stands; when a start was
// changed in place since, the search runs again over the live starts, as it
// does without the kept ones, and a writer's search renews what it kept.
// Either way the index relies on the list being sorted, as the list itself does.

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class MEvent;

struct MEventIndexBlock {
    std::vector<MEvent*> events;
    // The events' starts as they came in, side by side with them.
    std::vector<double> starts;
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
    // The same place for the list's own insertion: when a kept start proved old, the kept
    // starts the place depends on are read again from the events.
    Slot slotAfterStartRenewing(double start);
    // The event just before the slot; null at the front.
    MEvent* eventBefore(const Slot& slot) const;
    // Inserts at the slot, which no change since slotAfterStart has moved.
    void insertAt(const Slot& slot, MEvent* event);
    // False when this index does not hold the event.
    bool erase(const MEvent* event);

    // Largest block size; a block that outgrows it is split in two. An insertion moves half a
    // block of pointers and starts: twice this, and a list of ten thousand spends more moving
    // than searching; half of it, and a million events make the rows of blocks a split moves long.
    static constexpr std::size_t blockLimit { 256 };

private:
    // The block holding the place (the last block for the place after the
    // end), or -1 for an empty index.
    int blockOfPlace(int index) const;
    // The block the event notes, when it is one of ours; -1 otherwise.
    int blockOfEvent(const MEvent* event) const;
    // The event's place in the block, or -1.
    int placeInBlock(std::size_t block, const MEvent* event) const;
    void shiftFirsts(int fromBlock, int delta);
    void splitBlock(int block);
    void dropOrMergeBlock(int block);
    void removeBlock(std::size_t block);
    static void noteBlock(MEventIndexBlock* block, std::size_t from);
    static std::unique_ptr<MEventIndexBlock> newBlock();
    // Room in the block's arrays for the count of events.
    static void makeRoom(MEventIndexBlock& block, std::size_t count);
    // The block's last event and its kept start, after a change to the block.
    void noteLast(std::size_t block);
    void insertInBlock(std::size_t block, std::size_t offset, MEvent* event);
    // The place where the predicate on starts first fails: found over the kept starts, kept
    // when the live starts around it agree (found again over the live ones otherwise).
    template <class Predicate>
    Slot findSlot(Predicate holds, bool& kept) const;
    template <class Predicate>
    Slot findSlotLive(Predicate holds) const;
    template <class Predicate>
    bool boundsSlot(const Slot& slot, Predicate holds) const;
    // The event at the slot (the first of the next block past a block's end), or null.
    MEvent* eventAtSlot(const Slot& slot) const;
    void renewKeptStarts(std::size_t block);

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
    // Per block: its last event's start as kept in the block.
    std::vector<double> lastStarts;
    // Per block: where its arrays lie and its size, renewed after every change to the block;
    // kept here, a search reads no block before its starts.
    struct Rows {
        const double* starts { nullptr };
        MEvent* const* events { nullptr };
        std::size_t size { 0 };
    };
    std::vector<Rows> rows;
    int total { 0 };
    int holders { 0 };
};
