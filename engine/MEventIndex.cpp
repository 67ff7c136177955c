#include "engine/MEventIndex.h"

#include "engine/MEvent.h"

#include <algorithm>

namespace {

bool holdsOthers(const MEvent* event) {
    return event->isTrack() || event->isPart();
}

// What a search step asks for ahead of reading it: an event itself (events of a long list lie
// anywhere in memory), or a kept start (a block's starts lie in a few dozen cache lines that a
// random insertion finds cold).
void fetchAhead(MEvent* const* event) {
    __builtin_prefetch(*event);
}

void fetchAhead(const double* start) {
    __builtin_prefetch(start);
}

// What a search is told once the place lies within a few items: nothing, for most searches.
struct NothingNear {
    void operator()(std::size_t, std::size_t) const { }
};

// The place of the first item the predicate fails for, in items partitioned by it. Each step
// reads one item and asks for the two the next step may read, so that the search does not
// wait a cache miss a step. Over kept starts it takes the same steps as over their events, so
// that where the kept starts are the live ones it finds the very place. Once the place lies
// within [from, from + count] for a count of 16 or less, near (from, count) is told, once.
template <class Item, class Predicate, class Near = NothingNear>
std::size_t firstFailing(const Item* items, std::size_t count, Predicate holds, Near near = {}) {
    if (count == 0) return 0;
    const Item* base = items;
    bool told = false;
    while (count > 1) {
        const std::size_t half = count / 2;
        fetchAhead(base + half / 2);
        fetchAhead(base + half + half / 2);
        if (!told && count <= 16) {
            near(static_cast<std::size_t>(base - items), count);
            told = true;
        }
        base = holds(base[half]) ? base + half : base;
        count -= half;
    }
    return static_cast<std::size_t>(base - items) + (holds(*base) ? 1 : 0);
}

// The search over a block's kept starts, which also asks for the events the place lies
// between while the last steps still read starts: the insertion links the new event to them,
// and waiting for their row and then for them after the search would add two misses to it.
template <class Predicate>
std::size_t firstFailingBeside(const double* starts, MEvent* const* events, std::size_t count, Predicate holds) {
    // The place's events' pointers lie in a line or two.
    return firstFailing(starts, count, holds, [events](std::size_t from, std::size_t near) {
        __builtin_prefetch(events + (from > 0 ? from - 1 : 0));
        __builtin_prefetch(events + from + near);
    });
}

// An event's first two lines, for a write: an event is larger than a line and may begin anywhere in one.
void fetchForLinking(const MEvent* event) {
    if (event == nullptr) return;
    __builtin_prefetch(event, 1);
    __builtin_prefetch(reinterpret_cast<const char*>(event) + 64, 1);
}

}  // namespace

std::unique_ptr<MEventIndexBlock> MEventIndex::newBlock() {
    return std::make_unique<MEventIndexBlock>();
}

void MEventIndex::makeRoom(MEventIndexBlock& block, std::size_t count) {
    // Grown by doubling, but never past what a block holds before it splits: the lists of
    // a few events, which most are, keep blocks of their size.
    if (block.events.capacity() >= count) return;
    // Past half of that, straight to the full size: a second step would copy the block again.
    std::size_t capacity = std::max({ count, 2 * block.events.capacity(), std::size_t { 8 } });
    if (capacity > blockLimit / 2) capacity = std::max(count, blockLimit + 1);
    block.events.reserve(capacity);
    block.starts.reserve(capacity);
}

void MEventIndex::noteLast(std::size_t block) {
    const MEventIndexBlock& held = *blocks[block];
    lasts[block] = held.events.back();
    lastStarts[block] = held.starts.back();
    rows[block] = { held.starts.data(), held.events.data(), held.events.size() };
}

void MEventIndex::insertInBlock(std::size_t block, std::size_t offset, MEvent* event) {
    MEventIndexBlock& held = *blocks[block];
    makeRoom(held, held.events.size() + 1);
    held.events.insert(held.events.begin() + static_cast<std::ptrdiff_t>(offset), event);
    held.starts.insert(held.starts.begin() + static_cast<std::ptrdiff_t>(offset), event->getStart());
    noteLast(block);
    event->indexBlock = &held;
    ++total;
    if (holdsOthers(event)) ++holders;
    shiftFirsts(static_cast<int>(block) + 1, 1);
    if (held.events.size() > blockLimit) splitBlock(static_cast<int>(block));
}

void MEventIndex::clear() {
    blocks.clear();
    firsts.clear();
    lasts.clear();
    lastStarts.clear();
    rows.clear();
    firstsKnown.store(0, std::memory_order_release);
    total = 0;
    holders = 0;
}

void MEventIndex::rebuild(MEvent* first) {
    clear();
    // Built half full, so that the first insertions into a block need no split.
    constexpr std::size_t fill = blockLimit / 2;
    for (MEvent* event = first; event; event = static_cast<MEvent*>(event->getNext())) {
        if (blocks.empty() || blocks.back()->events.size() >= fill) {
            blocks.push_back(newBlock());
            firsts.push_back(total);
            lasts.push_back(nullptr);
            lastStarts.push_back(0.0);
            rows.emplace_back();
        }
        makeRoom(*blocks.back(), blocks.back()->events.size() + 1);
        blocks.back()->events.push_back(event);
        blocks.back()->starts.push_back(event->getStart());
        noteLast(blocks.size() - 1);
        event->indexBlock = blocks.back().get();
        ++total;
        if (holdsOthers(event)) ++holders;
    }
    firstsKnown.store(blocks.size(), std::memory_order_release);
}

const std::vector<int>& MEventIndex::knownFirsts() const {
    if (firstsKnown.load(std::memory_order_acquire) >= blocks.size()) return firsts;
    const std::lock_guard<std::mutex> guard(firstsLock);
    const std::size_t known = firstsKnown.load(std::memory_order_acquire);
    if (known < blocks.size()) {
        if (!firsts.empty()) firsts[0] = 0;
        for (std::size_t block = std::max<std::size_t>(known, 1); block < blocks.size(); ++block)
            firsts[block] = firsts[block - 1] + static_cast<int>(blocks[block - 1]->events.size());
        firstsKnown.store(blocks.size(), std::memory_order_release);
    }
    return firsts;
}

int MEventIndex::blockOfPlace(int index) const {
    if (blocks.empty()) return -1;
    // The last block whose first place is at or before the index.
    const std::vector<int>& places = knownFirsts();
    const auto found = std::upper_bound(places.begin(), places.end(), index);
    return std::max(0, static_cast<int>(found - places.begin()) - 1);
}

int MEventIndex::blockOfEvent(const MEvent* event) const {
    // Compared, never followed: the note may be left from an index long gone.
    const MEventIndexBlock* noted = event->indexBlock;
    if (noted == nullptr) return -1;
    // First where its start puts it among the kept starts: the first block that ends at or
    // after it, or one after that when equal starts run on; then every block.
    const double start = event->getStart();
    const auto before = [start](double other) { return other < start; };
    for (std::size_t block = firstFailing(lastStarts.data(), lastStarts.size(), before); block < blocks.size();
         ++block) {
        if (blocks[block].get() == noted) return static_cast<int>(block);
        if (!(lastStarts[block] <= start)) break;
    }
    for (std::size_t block = 0; block < blocks.size(); ++block)
        if (blocks[block].get() == noted) return static_cast<int>(block);
    return -1;
}

int MEventIndex::placeInBlock(std::size_t block, const MEvent* event) const {
    // The same way within the block, then over all of it.
    const Rows& held = rows[block];
    const double start = event->getStart();
    const auto before = [start](double other) { return other < start; };
    for (std::size_t place = firstFailing(held.starts, held.size, before); place < held.size; ++place) {
        if (held.events[place] == event) return static_cast<int>(place);
        if (!(held.starts[place] <= start)) break;
    }
    const auto found = std::find(held.events, held.events + held.size, event);
    return found == held.events + held.size ? -1 : static_cast<int>(found - held.events);
}

MEvent* MEventIndex::at(int index) const {
    if (index < 0 || index >= total) return nullptr;
    const auto block = static_cast<std::size_t>(blockOfPlace(index));
    return blocks[block]->events[static_cast<std::size_t>(index - knownFirsts()[block])];
}

int MEventIndex::indexOf(const MEvent* event) const {
    if (event == nullptr) return -1;
    const int block = blockOfEvent(event);
    if (block < 0) return -1;
    const int place = placeInBlock(static_cast<std::size_t>(block), event);
    if (place < 0) return -1;
    return knownFirsts()[static_cast<std::size_t>(block)] + place;
}

int MEventIndex::countStartingAtOrBefore(double start) const {
    const Slot slot = slotAfterStart(start);
    return slot.block < 0 ? 0 : knownFirsts()[static_cast<std::size_t>(slot.block)] + slot.offset;
}

int MEventIndex::countStartingBefore(double start) const {
    bool kept = false;
    const Slot slot = findSlot([start](double other) { return other < start; }, kept);
    return slot.block < 0 ? 0 : knownFirsts()[static_cast<std::size_t>(slot.block)] + slot.offset;
}

void MEventIndex::noteBlock(MEventIndexBlock* block, std::size_t from) {
    for (std::size_t place = from; place < block->events.size(); ++place) block->events[place]->indexBlock = block;
}

void MEventIndex::shiftFirsts(int fromBlock, int delta) {
    if (delta == 0 || fromBlock < 0) return;
    const auto from = static_cast<std::size_t>(fromBlock);
    if (from < firstsKnown.load(std::memory_order_relaxed)) firstsKnown.store(from, std::memory_order_release);
}

template <class Predicate>
MEventIndex::Slot MEventIndex::findSlotLive(Predicate holds) const {
    if (blocks.empty()) return {};
    const auto live = [&holds](const MEvent* event) { return holds(event->getStart()); };
    // The first block that ends where the predicate fails holds the place.
    const std::size_t block = firstFailing(lasts.data(), lasts.size(), live);
    // Where it holds for every event: at the end of the last block.
    if (block == lasts.size()) return { static_cast<int>(block) - 1, static_cast<int>(blocks.back()->events.size()) };
    const auto& events = blocks[block]->events;
    return { static_cast<int>(block), static_cast<int>(firstFailing(events.data(), events.size(), live)) };
}

template <class Predicate>
bool MEventIndex::boundsSlot(const Slot& slot, Predicate holds) const {
    const MEvent* before = eventBefore(slot);
    const MEvent* at = eventAtSlot(slot);
    return (before == nullptr || holds(before->getStart())) && (at == nullptr || !holds(at->getStart()));
}

template <class Predicate>
MEventIndex::Slot MEventIndex::findSlot(Predicate holds, bool& kept) const {
    kept = true;
    if (blocks.empty()) return {};
    Slot slot;
    const std::size_t block = firstFailing(lastStarts.data(), lastStarts.size(), holds);
    if (block == lastStarts.size()) {
        slot = { static_cast<int>(block) - 1, static_cast<int>(rows.back().size) };
    } else {
        const Rows& held = rows[block];
        slot = { static_cast<int>(block),
                 static_cast<int>(firstFailingBeside(held.starts, held.events, held.size, holds)) };
    }
    fetchForLinking(eventBefore(slot));
    fetchForLinking(eventAtSlot(slot));
    if (boundsSlot(slot, holds)) return slot;
    kept = false;
    return findSlotLive(holds);
}

MEventIndex::Slot MEventIndex::slotAfterStart(double start) const {
    bool kept = false;
    return findSlot([start](double other) { return other <= start; }, kept);
}

MEventIndex::Slot MEventIndex::slotAfterStartRenewing(double start) {
    bool kept = false;
    const Slot slot = findSlot([start](double other) { return other <= start; }, kept);
    if (!kept && slot.block >= 0) renewKeptStarts(static_cast<std::size_t>(slot.block));
    return slot;
}

void MEventIndex::renewKeptStarts(std::size_t block) {
    // The blocks' last starts lead every search; of the blocks' own, those of the block the
    // place is in: a list whose starts moved in place is brought back block by block, as it is used.
    MEventIndexBlock& held = *blocks[block];
    for (std::size_t place = 0; place < held.events.size(); ++place)
        held.starts[place] = held.events[place]->getStart();
    for (std::size_t each = 0; each < blocks.size(); ++each) {
        blocks[each]->starts.back() = lasts[each]->getStart();
        lastStarts[each] = blocks[each]->starts.back();
    }
}

MEvent* MEventIndex::eventAtSlot(const Slot& slot) const {
    if (slot.block < 0) return nullptr;
    const auto block = static_cast<std::size_t>(slot.block);
    const Rows& held = rows[block];
    if (static_cast<std::size_t>(slot.offset) < held.size) return held.events[slot.offset];
    return block + 1 < rows.size() ? rows[block + 1].events[0] : nullptr;
}

MEvent* MEventIndex::eventBefore(const Slot& slot) const {
    if (slot.block < 0) return nullptr;
    if (slot.offset > 0) return rows[static_cast<std::size_t>(slot.block)].events[slot.offset - 1];
    return slot.block > 0 ? lasts[static_cast<std::size_t>(slot.block) - 1] : nullptr;
}

void MEventIndex::insertAt(const Slot& slot, MEvent* event) {
    if (slot.block < 0) return insertAt(0, event);
    insertInBlock(static_cast<std::size_t>(slot.block), static_cast<std::size_t>(slot.offset), event);
}

void MEventIndex::insertAt(int index, MEvent* event) {
    index = std::clamp(index, 0, total);
    if (blocks.empty()) {
        blocks.push_back(newBlock());
        firsts.push_back(0);
        lasts.push_back(nullptr);
        lastStarts.push_back(0.0);
        rows.emplace_back();
    }
    const int block = blockOfPlace(index);
    insertInBlock(static_cast<std::size_t>(block),
                  static_cast<std::size_t>(index - knownFirsts()[static_cast<std::size_t>(block)]), event);
}

void MEventIndex::splitBlock(int block) {
    MEventIndexBlock& held = *blocks[static_cast<std::size_t>(block)];
    const std::size_t half = held.events.size() / 2;
    std::unique_ptr<MEventIndexBlock> second = newBlock();
    // Room for the block to fill up to the split again, so that the insertions after do not copy it.
    makeRoom(*second, blockLimit + 1);
    second->events.assign(held.events.begin() + static_cast<std::ptrdiff_t>(half), held.events.end());
    second->starts.assign(held.starts.begin() + static_cast<std::ptrdiff_t>(half), held.starts.end());
    held.events.resize(half);
    held.starts.resize(half);
    noteBlock(second.get(), 0);
    noteLast(static_cast<std::size_t>(block));
    firsts.insert(firsts.begin() + block + 1, 0);
    shiftFirsts(block + 1, 1);
    lasts.insert(lasts.begin() + block + 1, second->events.back());
    lastStarts.insert(lastStarts.begin() + block + 1, second->starts.back());
    rows.insert(rows.begin() + block + 1, { second->starts.data(), second->events.data(), second->events.size() });
    blocks.insert(blocks.begin() + block + 1, std::move(second));
}

bool MEventIndex::erase(const MEvent* event) {
    if (event == nullptr) return false;
    const int block = blockOfEvent(event);
    if (block < 0) return false;
    MEventIndexBlock& held = *blocks[static_cast<std::size_t>(block)];
    const int place = placeInBlock(static_cast<std::size_t>(block), event);
    if (place < 0) return false;
    held.starts.erase(held.starts.begin() + place);
    held.events.erase(held.events.begin() + place);
    const_cast<MEvent*>(event)->indexBlock = nullptr;
    --total;
    if (holdsOthers(event)) --holders;
    shiftFirsts(block + 1, -1);
    dropOrMergeBlock(block);
    return true;
}

void MEventIndex::removeBlock(std::size_t block) {
    blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(block));
    firsts.erase(firsts.begin() + static_cast<std::ptrdiff_t>(block));
    shiftFirsts(static_cast<int>(block), -1);
    lasts.erase(lasts.begin() + static_cast<std::ptrdiff_t>(block));
    lastStarts.erase(lastStarts.begin() + static_cast<std::ptrdiff_t>(block));
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(block));
}

void MEventIndex::dropOrMergeBlock(int block) {
    MEventIndexBlock& held = *blocks[static_cast<std::size_t>(block)];
    if (held.events.empty()) {
        removeBlock(static_cast<std::size_t>(block));
        return;
    }
    noteLast(static_cast<std::size_t>(block));
    // A thin block joins the next one when both fit, so that removals do not
    // leave many near-empty blocks behind.
    const std::size_t next = static_cast<std::size_t>(block) + 1;
    if (held.events.size() >= blockLimit / 8 || next >= blocks.size()) return;
    MEventIndexBlock& following = *blocks[next];
    if (held.events.size() + following.events.size() > blockLimit) return;
    const std::size_t from = held.events.size();
    makeRoom(held, from + following.events.size());
    held.events.insert(held.events.end(), following.events.begin(), following.events.end());
    held.starts.insert(held.starts.end(), following.starts.begin(), following.starts.end());
    noteBlock(&held, from);
    noteLast(static_cast<std::size_t>(block));
    removeBlock(next);
}
