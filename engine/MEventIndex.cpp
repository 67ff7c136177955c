#include "engine/MEventIndex.h"

#include "engine/MEvent.h"

#include <algorithm>

namespace {

bool holdsOthers(const MEvent* event) {
    return event->isTrack() || event->isPart();
}

}  // namespace

void MEventIndex::clear() {
    blocks.clear();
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
            block->first = total;
            block->events.reserve(blockLimit + 1);
            blocks.push_back(std::move(block));
        }
        blocks.back()->events.push_back(event);
        event->indexBlock = blocks.back().get();
        ++total;
        if (holdsOthers(event)) ++holders;
    }
}

int MEventIndex::blockOfPlace(int index) const {
    if (blocks.empty()) return -1;
    // The last block whose first place is at or before the index.
    const auto found = std::upper_bound(blocks.begin(), blocks.end(), index,
                                        [](int place, const auto& block) { return place < block->first; });
    return std::max(0, static_cast<int>(found - blocks.begin()) - 1);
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
    const MEventIndexBlock& block = *blocks[static_cast<std::size_t>(blockOfPlace(index))];
    return block.events[static_cast<std::size_t>(index - block.first)];
}

int MEventIndex::indexOf(const MEvent* event) const {
    if (event == nullptr) return -1;
    const int block = blockOfEvent(event);
    if (block < 0) return -1;
    const MEventIndexBlock& held = *blocks[static_cast<std::size_t>(block)];
    const auto found = std::find(held.events.begin(), held.events.end(), event);
    if (found == held.events.end()) return -1;
    return held.first + static_cast<int>(found - held.events.begin());
}

int MEventIndex::countStartingAtOrBefore(double start) const {
    const auto atOrBefore = [start](const MEvent* event) { return event->getStart() <= start; };
    // The first block that ends after the time holds the boundary.
    const auto block = std::partition_point(blocks.begin(), blocks.end(),
                                            [&](const auto& held) { return atOrBefore(held->events.back()); });
    if (block == blocks.end()) return total;
    const auto& events = (*block)->events;
    return (*block)->first +
           static_cast<int>(std::partition_point(events.begin(), events.end(), atOrBefore) - events.begin());
}

int MEventIndex::countStartingBefore(double start) const {
    const auto before = [start](const MEvent* event) { return event->getStart() < start; };
    const auto block = std::partition_point(blocks.begin(), blocks.end(),
                                            [&](const auto& held) { return before(held->events.back()); });
    if (block == blocks.end()) return total;
    const auto& events = (*block)->events;
    return (*block)->first +
           static_cast<int>(std::partition_point(events.begin(), events.end(), before) - events.begin());
}

void MEventIndex::noteBlock(MEventIndexBlock* block, std::size_t from) {
    for (std::size_t place = from; place < block->events.size(); ++place) block->events[place]->indexBlock = block;
}

void MEventIndex::shiftFirsts(int fromBlock, int delta) {
    for (std::size_t block = static_cast<std::size_t>(fromBlock); block < blocks.size(); ++block)
        blocks[block]->first += delta;
}

void MEventIndex::insertAt(int index, MEvent* event) {
    index = std::clamp(index, 0, total);
    if (blocks.empty()) {
        auto block = std::make_unique<MEventIndexBlock>();
        block->events.reserve(blockLimit + 1);
        blocks.push_back(std::move(block));
    }
    const int block = blockOfPlace(index);
    MEventIndexBlock& held = *blocks[static_cast<std::size_t>(block)];
    held.events.insert(held.events.begin() + (index - held.first), event);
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
    second->first = held.first + static_cast<int>(half);
    held.events.resize(half);
    noteBlock(second.get(), 0);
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

void MEventIndex::dropOrMergeBlock(int block) {
    MEventIndexBlock& held = *blocks[static_cast<std::size_t>(block)];
    if (held.events.empty()) {
        blocks.erase(blocks.begin() + block);
        return;
    }
    // A thin block joins the next one when both fit, so that removals do not
    // leave many near-empty blocks behind.
    const std::size_t next = static_cast<std::size_t>(block) + 1;
    if (held.events.size() >= blockLimit / 8 || next >= blocks.size()) return;
    MEventIndexBlock& following = *blocks[next];
    if (held.events.size() + following.events.size() > blockLimit) return;
    const std::size_t from = held.events.size();
    held.events.insert(held.events.end(), following.events.begin(), following.events.end());
    noteBlock(&held, from);
    blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(next));
}
