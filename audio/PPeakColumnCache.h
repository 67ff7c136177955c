#pragma once

// Peak columns a lane drew, kept between its repaints: a repaint that shows
// the same columns of the same images copies them instead of aggregating the
// pairs again. An entry names the image by its serial and the change count
// the columns were made at, so columns of a rebuilt, reloaded or still
// recording image never match. GUI thread only.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class AudioImage;

class PPeakColumnCache {
public:
    // Entries beyond this many column bytes are dropped, least recently used first.
    static constexpr std::size_t defaultByteBudget { 256 * 1024 };

    struct Key {
        std::uint64_t imageSerial { 0 };
        std::uint64_t changeCount { 0 };
        double framesPerColumn { 0.0 };
        std::int64_t startColumn { 0 };
        int count { 0 };
        bool pick { false };
        bool operator==(const Key&) const = default;
    };

    explicit PPeakColumnCache(std::size_t byteBudget = defaultByteBudget) : byteBudget(byteBudget) { }

    // The key of columns of image as it is now: read before the columns are made.
    static Key keyFor(const AudioImage& image, std::int64_t startColumn, int count, double framesPerColumn, bool pick);
    // The stored columns of key, or null; also null when they were not bytes long.
    const std::uint8_t* find(const Key& key, std::size_t bytes);
    void store(const Key& key, const std::uint8_t* columns, std::size_t bytes);
    void clear();

    std::size_t getEntryCount() const { return entries.size(); }
    std::size_t getByteCount() const { return bytes; }

private:
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Entry {
        std::vector<std::uint8_t> columns;
        std::uint64_t lastUse { 0 };
    };

    void evict();

    std::unordered_map<Key, Entry, KeyHash> entries;
    std::size_t byteBudget { defaultByteBudget };
    std::size_t bytes { 0 };
    std::uint64_t uses { 0 };
};
