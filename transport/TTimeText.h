#pragma once

// The text of a time as the user sees and types it: in the format of its
// domain's kind, linear kinds shifted by the display origin, musical times
// 1-based (or 0-based as a length), timecode with or without subframes,
// optionally compacted. Reading accepts absolute and relative entries.

#include <atomic>
#include <cstdint>
#include <string>

class TTime;

class TTimeText {
public:
    // Flags of a text's form (the time values' flag bits).
    static constexpr std::uint32_t absoluteFlag { 0x10000 };
    static constexpr std::uint32_t lengthFlag { 0x40000 };
    static constexpr std::uint32_t compactFlag { 0x80000 };
    // Bit of the program-wide option word: "Show Timecode Subframes".
    static constexpr std::uint32_t subframesOption { 0x1 };
    // A negative typed time of day wraps into the day before.
    static constexpr double secondsPerDay { 86400.0 };

    // The text of the time; origin is the display origin linear times are shifted by.
    static std::string format(const TTime& time, std::uint32_t flags, const TTime& origin);
    // Leading zeros and trailing zero components removed.
    static void compact(std::string& text, const TTime& time);
    // Reads a text into result, a time of current's domain; an entry ending in
    // "+" or "-" is added to or subtracted from current. False, and result
    // untouched, for an empty text.
    static bool parse(const char* text, const TTime& current, std::uint32_t flags, const TTime& origin, TTime& result);

    // The program-wide option word.
    static std::uint32_t getOptions() { return options.load(std::memory_order_relaxed); }
    static void setOptions(std::uint32_t word) { options.store(word, std::memory_order_relaxed); }
    static bool showsSubframes() { return (getOptions() & subframesOption) != 0; }

private:
    static inline std::atomic<std::uint32_t> options { 0 };
};
