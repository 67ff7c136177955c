#include "zspdll/LinkReplayGuard.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <sstream>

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

constexpr int guardWords { LinkReplayGuard::window / 64 };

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

std::string LinkReplayGuard::save(double now, double forgetAfter) const {
    std::string text;
    char word[48];
    for (const Origin& entry : origins) {
        if (!entry.used || now - entry.lastHeard > forgetAfter) continue;
        if (!text.empty()) text += ' ';
        std::snprintf(word, sizeof word, "%" PRIx32 ":%" PRIx32 ":%" PRIx64, entry.id, entry.newest,
                      static_cast<std::uint64_t>(std::llround(std::max(0.0, entry.lastHeard))));
        text += word;
        for (const std::uint64_t bits : entry.bits) {
            std::snprintf(word, sizeof word, ":%" PRIx64, bits);
            text += word;
        }
    }
    return text;
}

bool LinkReplayGuard::parse(const std::string& word, Origin& entry) {
    std::uint64_t fields[3 + guardWords] {};
    std::size_t at = 0;
    for (int i = 0; i < 3 + guardWords; ++i) {
        if (i > 0) {
            if (at >= word.size() || word[at] != ':') return false;
            ++at;
        }
        std::size_t used = 0;
        try {
            fields[i] = std::stoull(word.substr(at), &used, 16);
        } catch (...) {
            return false;
        }
        if (used == 0 || used > 16) return false;
        at += used;
    }
    if (at != word.size() || fields[0] == 0 || fields[0] > UINT32_MAX || fields[1] > UINT32_MAX) return false;
    entry = Origin {};
    entry.id = static_cast<std::uint32_t>(fields[0]);
    entry.newest = static_cast<std::uint32_t>(fields[1]);
    entry.lastHeard = static_cast<double>(fields[2]);
    for (int i = 0; i < guardWords; ++i) entry.bits[i] = fields[3 + i];
    entry.used = true;
    return true;
}

void LinkReplayGuard::restore(const std::string& text) {
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        Origin saved;
        if (parse(word, saved)) merge(saved);
    }
}

// A cable the guard knows takes the saved numbers as taken; a new one comes in whole, in a
// free place or in that of the cable heard least lately, when that is older than it.
void LinkReplayGuard::merge(const Origin& saved) {
    Origin* oldest = nullptr;
    for (Origin& entry : origins) {
        if (entry.used && entry.id == saved.id) {
            for (std::uint32_t back = 0; back < window && back < saved.newest; ++back) {
                const std::uint32_t sequence = saved.newest - back;
                if (testBit(saved.bits, sequence % window)) mark(entry, sequence);
            }
            entry.lastHeard = std::max(entry.lastHeard, saved.lastHeard);
            return;
        }
        if (!entry.used) {
            if (oldest == nullptr || oldest->used) oldest = &entry;
        } else if (oldest == nullptr || (oldest->used && entry.lastHeard < oldest->lastHeard)) {
            oldest = &entry;
        }
    }
    if (oldest != nullptr && (!oldest->used || oldest->lastHeard < saved.lastHeard)) *oldest = saved;
}

}  // namespace zsp
