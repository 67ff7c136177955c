#include "engine/MEventIndex.h"

#include "engine/MEvent.h"

#include <algorithm>

namespace {

bool holdsOthers(const MEvent* event) {
    return event->isTrack() || event->isPart();
}

// The place of the first event the predicate fails for, in events partitioned by it. Each
// step reads one event and asks for the two the next step may read: events of a long list
// lie anywhere in memory, and a search that waits for each in turn waits a cache miss a step.
template <class Predicate>
std::size_t firstFailing(MEvent* const* events, std::size_t count, Predicate holds) {
    if (count == 0) return 0;
    MEvent* const* base = events;
    while (count > 1) {
        const std::size_t half = count / 2;
        __builtin_prefetch(base[half / 2]);
        __builtin_prefetch(base[half + half / 2]);
        base = holds(base[half]) ? base + half : base;
        count -= half;
    }
    return static_cast<std::size_t>(base - events) + (holds(*base) ? 1 : 0);
}

}  // namespace

void MEventIndex::clear() {
    blocks.clear();
    firsts.clear();
    lasts.clear();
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
            auto block = std::make_unique<MEventIndexBlock>();
            block->events.reserve(blockLimit + 1);
            blocks.push_back(std::move(block));
            firsts.push_back(total);
            lasts.push_back(nullptr);
        }
        blocks.back()->events.push_back(event);
        lasts.back() = event;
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
    for (std::size_t block = 0; block < blocks.size(); ++block)
        if (blocks[block].get() == noted) return static_cast<int>(block);
    return -1;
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
    const MEventIndexBlock& held = *blocks[static_cast<std::size_t>(block)];
    const auto found = std::find(held.events.begin(), held.events.end(), event);
    if (found == held.events.end()) return -1;
    return knownFirsts()[static_cast<std::size_t>(block)] + static_cast<int>(found - held.events.begin());
}

int MEventIndex::countStartingAtOrBefore(double start) const {
    const Slot slot = slotAfterStart(start);
    return slot.block < 0 ? 0 : knownFirsts()[static_cast<std::size_t>(slot.block)] + slot.offset;
}

int MEventIndex::countStartingBefore(double start) const {
    const auto before = [start](const MEvent* event) { return event->getStart() < start; };
    const std::size_t block = firstFailing(lasts.data(), lasts.size(), before);
    if (block == lasts.size()) return total;
    const auto& events = blocks[block]->events;
    return knownFirsts()[block] + static_cast<int>(firstFailing(events.data(), events.size(), before));
}

void MEventIndex::noteBlock(MEventIndexBlock* block, std::size_t from) {
    for (std::size_t place = from; place < block->events.size(); ++place) block->events[place]->indexBlock = block;
}

void MEventIndex::shiftFirsts(int fromBlock, int delta) {
    if (delta == 0 || fromBlock < 0) return;
    const auto from = static_cast<std::size_t>(fromBlock);
    if (from < firstsKnown.load(std::memory_order_relaxed)) firstsKnown.store(from, std::memory_order_release);
}

MEventIndex::Slot MEventIndex::slotAfterStart(double start) const {
    if (blocks.empty()) return {};
    const auto atOrBefore = [start](const MEvent* event) { return event->getStart() <= start; };
    // The first block that ends after the time holds the place.
    const std::size_t block = firstFailing(lasts.data(), lasts.size(), atOrBefore);
    // After every event: at the end of the last block.
    if (block == lasts.size()) return { static_cast<int>(block) - 1, static_cast<int>(blocks.back()->events.size()) };
    const auto& events = blocks[block]->events;
    return { static_cast<int>(block), static_cast<int>(firstFailing(events.data(), events.size(), atOrBefore)) };
}

MEvent* MEventIndex::eventBefore(const Slot& slot) const {
    if (slot.block < 0) return nullptr;
    if (slot.offset > 0) return blocks[static_cast<std::size_t>(slot.block)]->events[slot.offset - 1];
    return slot.block > 0 ? lasts[static_cast<std::size_t>(slot.block) - 1] : nullptr;
}

void MEventIndex::insertAt(const Slot& slot, MEvent* event) {
    if (slot.block < 0) return insertAt(0, event);
    const auto block = static_cast<std::size_t>(slot.block);
    MEventIndexBlock& held = *blocks[block];
    held.events.insert(held.events.begin() + slot.offset, event);
    lasts[block] = held.events.back();
    event->indexBlock = &held;
    ++total;
    if (holdsOthers(event)) ++holders;
    shiftFirsts(slot.block + 1, 1);
    if (held.events.size() > blockLimit) splitBlock(slot.block);
}

void MEventIndex::insertAt(int index, MEvent* event) {
    index = std::clamp(index, 0, total);
    if (blocks.empty()) {
        auto block = std::make_unique<MEventIndexBlock>();
        block->events.reserve(blockLimit + 1);
        blocks.push_back(std::move(block));
        firsts.push_back(0);
        lasts.push_back(nullptr);
    }
    const int block = blockOfPlace(index);
    MEventIndexBlock& held = *blocks[static_cast<std::size_t>(block)];
    held.events.insert(held.events.begin() + (index - knownFirsts()[static_cast<std::size_t>(block)]), event);
    lasts[static_cast<std::size_t>(block)] = held.events.back();
    event->indexBlock = &held;
    ++total;
    if (holdsOthers(event)) ++holders;
    shiftFirsts(block + 1, 1);
    if (held.events.size() > blockLimit) splitBlock(block);
}

void MEventIndex::splitBlock(int block) {
    MEventIndexBlock& held = *blocks[static_cast<std::size_t>(block)];
    const std::size_t half = held.events.size() / 2;
    auto second = std::make_unique<MEventIndexBlock>();
    second->events.reserve(blockLimit + 1);
    second->events.assign(held.events.begin() + static_cast<std::ptrdiff_t>(half), held.events.end());
    held.events.resize(half);
    noteBlock(second.get(), 0);
    lasts[static_cast<std::size_t>(block)] = held.events.back();
    firsts.insert(firsts.begin() + block + 1, 0);
    shiftFirsts(block + 1, 1);
    lasts.insert(lasts.begin() + block + 1, second->events.back());
    blocks.insert(blocks.begin() + block + 1, std::move(second));
}

bool MEventIndex::erase(const MEvent* event) {
    if (event == nullptr) return false;
    const int block = blockOfEvent(event);
    if (block < 0) return false;
    MEventIndexBlock& held = *blocks[static_cast<std::size_t>(block)];
    const auto found = std::find(held.events.begin(), held.events.end(), event);
    if (found == held.events.end()) return false;
    held.events.erase(found);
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
}

void MEventIndex::dropOrMergeBlock(int block) {
    MEventIndexBlock& held = *blocks[static_cast<std::size_t>(block)];
    if (held.events.empty()) {
        removeBlock(static_cast<std::size_t>(block));
        return;
    }
    lasts[static_cast<std::size_t>(block)] = held.events.back();
    // A thin block joins the next one when both fit, so that removals do not
    // leave many near-empty blocks behind.
    const std::size_t next = static_cast<std::size_t>(block) + 1;
    if (held.events.size() >= blockLimit / 8 || next >= blocks.size()) return;
    MEventIndexBlock& following = *blocks[next];
    if (held.events.size() + following.events.size() > blockLimit) return;
    const std::size_t from = held.events.size();
    held.events.insert(held.events.end(), following.events.begin(), following.events.end());
    noteBlock(&held, from);
    lasts[static_cast<std::size_t>(block)] = held.events.back();
    removeBlock(next);
}
