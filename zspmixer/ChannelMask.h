#pragma once

// A fixed-capacity set of up to 2048 channel flags, held and copied by value: the channels
// that are monitored, armed, recording, stereo-linked or have a record file.

#include <cstdint>

class ChannelMask {
public:
    static constexpr int capacity { 2048 };
    static constexpr int wordCount { capacity / 32 };

    explicit ChannelMask(int size = 0);
    ChannelMask(const ChannelMask& other);
    ChannelMask& operator=(const ChannelMask& other) { return assign(other); }

    // A size above the capacity is refused and the size stays; flags are untouched.
    bool setSize(int newSize);
    int getSize() const { return size; }

    // Flag numbers are not checked against the size: callers keep them below it.
    void set(int flag) { words[flag >> 5] |= bit(flag); }
    void clear(int flag) { words[flag >> 5] &= ~bit(flag); }
    void setTo(int flag, bool on) { on ? set(flag) : clear(flag); }
    bool isSet(int flag) const { return (words[flag >> 5] & bit(flag)) != 0; }

    bool isAnySet() const;
    int count() const;
    void clearAll();
    ChannelMask& assign(const ChannelMask& other);
    bool equals(const ChannelMask& other) const;
    bool operator==(const ChannelMask& other) const { return equals(other); }
    // Keeps only what both hold; flags the other cannot hold are cleared. Sizes stay.
    bool intersect(const ChannelMask& other);
    bool unite(const ChannelMask& other);

    // The 32-bit words, as the engine takes a channel set.
    std::uint32_t* data() { return words; }
    const std::uint32_t* data() const { return words; }
    // Words that cover the size.
    int coveringWords() const { return coveringWords(size); }

private:
    static std::uint32_t bit(int flag) { return std::uint32_t { 1 } << (flag & 31); }
    static int coveringWords(int flags) { return flags <= 0 ? 0 : (flags + 31) / 32; }
    static int clamp(int flags) { return flags > capacity ? capacity : flags; }

    std::int32_t size { 0 };
    std::uint32_t words[wordCount] {};
};
