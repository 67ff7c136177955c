#pragma once

// The automated parameters of one automation track, one entry per tag in ascending tag
// order: the entry value, the flags, and the state of a touch being recorded.

#include <cstdint>
#include <vector>

class MMacroCommand;
class MParamEvent;
class PParamEvent;

struct MAutoParamEntry {
    static constexpr std::uint16_t touching { 0x01 };
    static constexpr std::uint16_t touchOpen { 0x02 };
    static constexpr std::uint16_t muted { 0x04 };
    static constexpr std::uint16_t switchKind { 0x08 };
    static constexpr std::uint16_t noData { 0x10 };
    static constexpr std::uint16_t shown { 0x20 };
    static constexpr std::uint16_t kind4 { 0x40 };
    // The flags a track stores.
    static constexpr std::uint16_t storedFlags { muted | switchKind | noData | kind4 };

    std::int32_t tag { 0 };
    float value { 0.0f };
    float lastWrittenValue { 0.0f };
    PParamEvent* pendingChase { nullptr };
    MParamEvent* lastRecorded { nullptr };
    MParamEvent* anchor { nullptr };
    MMacroCommand* touchCommand { nullptr };
    std::uint16_t flags { 0 };

    bool has(std::uint16_t flag) const { return (flags & flag) != 0; }
    void setFlag(std::uint16_t flag, bool on) { flags = on ? (flags | flag) : (flags & ~flag); }
};

class MAutoParamTable {
public:
    static constexpr int growth { 20 };

    MAutoParamTable() { entries.reserve(growth); }

    // After any entries of an equal tag.
    void insert(const MAutoParamEntry& entry);
    // The first entry of the tag, or -1.
    int find(std::int32_t tag) const;
    bool remove(std::int32_t tag);
    int getCount() const { return static_cast<int>(entries.size()); }
    MAutoParamEntry& at(int index) { return entries[index]; }
    const MAutoParamEntry& at(int index) const { return entries[index]; }
    MAutoParamEntry* entryOf(std::int32_t tag);
    const MAutoParamEntry* entryOf(std::int32_t tag) const;
    void clear() { entries.clear(); }

private:
    std::vector<MAutoParamEntry> entries;
};
