#include "zspdll/LinkReplayGuard.h"

namespace zsp {

namespace {

bool testBit(const std::uint64_t* bits, std::uint32_t index) {
    return (bits[index / 64] >> (index % 64)) & 1u;
}

void setBit(std::uint64_t* bits, std::uint32_t index) {
    bits[index / 64] |= std::uint64_t(1) << (index % 64);
}

void clearBit(std::uint64_t* bits, std::uint32_t index) {
    bits[index / 64] &= ~(std::uint64_t(1) << (index % 64));
}

}  // namespace

LinkReplayGuard::Verdict LinkReplayGuard::take(std::uint32_t origin, std::uint32_t sequence, double now,
                                               double forgetAfter) {
    Origin* entry = find(origin, now, forgetAfter);
    if (entry == nullptr) return Verdict::full;
    entry->lastHeard = now;
    return mark(*entry, sequence);
}

void LinkReplayGuard::clear() {
    for (Origin& entry : origins) entry = Origin {};
}

LinkReplayGuard::Origin* LinkReplayGuard::find(std::uint32_t origin, double now, double forgetAfter) {
    Origin* room = nullptr;
    for (Origin& entry : origins) {
        if (entry.used && entry.id == origin) return &entry;
        if (room == nullptr && (!entry.used || now - entry.lastHeard > forgetAfter)) room = &entry;
    }
    // Every place is held by a cable heard lately: the newcomer waits rather than push one
    // out whose old datagrams would then be taken again.
    if (room == nullptr) return nullptr;
    *room = Origin {};
    room->id = origin;
    room->used = true;
    room->newest = 0;
    return room;
}

// bits holds, at sequence % window, whether that number was taken, for the window numbers
// up to newest.
LinkReplayGuard::Verdict LinkReplayGuard::mark(Origin& entry, std::uint32_t sequence) {
    if (sequence == 0) return Verdict::seen;  // numbers start at 1
    if (sequence > entry.newest) {
        const std::uint32_t advance = sequence - entry.newest;
        if (advance >= window) {
            for (std::uint64_t& word : entry.bits) word = 0;
        } else {
            for (std::uint32_t n = entry.newest + 1; n <= sequence; ++n) clearBit(entry.bits, n % window);
        }
        entry.newest = sequence;
        setBit(entry.bits, sequence % window);
        return Verdict::fresh;
    }
    if (entry.newest - sequence >= window) return Verdict::seen;
    if (testBit(entry.bits, sequence % window)) return Verdict::seen;
    setBit(entry.bits, sequence % window);
    return Verdict::fresh;
}

}  // namespace zsp
