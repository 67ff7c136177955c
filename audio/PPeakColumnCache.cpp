#include "audio/PPeakColumnCache.h"

#include "audiofile/AudioImage.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <utility>

PPeakColumnCache::Key PPeakColumnCache::keyFor(const AudioImage& image, std::int64_t startColumn, int count,
                                               double framesPerColumn, bool pick) {
    return Key { image.getSerial(), image.getChangeCount(), framesPerColumn, startColumn, count, pick };
}

std::size_t PPeakColumnCache::KeyHash::operator()(const Key& key) const {
    std::size_t hash = std::hash<std::uint64_t> {}(key.imageSerial);
    auto mix = [&hash](std::uint64_t value) {
        hash ^= std::hash<std::uint64_t> {}(value) + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    };
    mix(key.changeCount);
    mix(std::bit_cast<std::uint64_t>(key.framesPerColumn));
    mix(static_cast<std::uint64_t>(key.startColumn));
    mix(static_cast<std::uint64_t>(key.count) << 1 | (key.pick ? 1u : 0u));
    return hash;
}

const std::uint8_t* PPeakColumnCache::find(const Key& key, std::size_t size) {
    const auto found = entries.find(key);
    if (found == entries.end() || found->second.columns.size() != size) return nullptr;
    found->second.lastUse = ++uses;
    return found->second.columns.data();
}

void PPeakColumnCache::store(const Key& key, const std::uint8_t* columns, std::size_t size) {
    if (size == 0 || size > byteBudget) return;
    Entry& entry = entries[key];
    bytes -= entry.columns.size();
    entry.columns.assign(columns, columns + size);
    entry.lastUse = ++uses;
    bytes += size;
    if (bytes > byteBudget) evict();
}

void PPeakColumnCache::clear() {
    entries.clear();
    bytes = 0;
}

// Down to half the budget at once, the most recently used entries staying, so that a lane that keeps
// meeting new columns (a scroll) evicts rarely.
void PPeakColumnCache::evict() {
    std::vector<std::pair<std::uint64_t, std::size_t>> ranked;
    ranked.reserve(entries.size());
    for (const auto& [key, entry] : entries) ranked.emplace_back(entry.lastUse, entry.columns.size());
    std::sort(ranked.begin(), ranked.end(), std::greater<> {});
    std::size_t kept = 0;
    std::uint64_t oldestKept = 0;
    for (const auto& [use, size] : ranked) {
        if (kept + size > byteBudget / 2) break;
        kept += size;
        oldestKept = use;
    }
    if (kept == 0) {
        clear();
        return;
    }
    std::erase_if(entries, [this, oldestKept](const auto& item) {
        if (item.second.lastUse >= oldestKept) return false;
        bytes -= item.second.columns.size();
        return true;
    });
}
