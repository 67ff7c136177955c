#pragma once

// The "Files of type" entries of a file selector for its mode and file
// types, which names each entry shows, and the name a pick in an entry gives.

#include <cstdint>
#include <string>
#include <vector>

class FFileType;

class UFileSelectorFilter {
public:
    // Selector modes.
    static constexpr int openOne { 0 };
    static constexpr int openSeveral { 1 };
    static constexpr int save { 2 };
    static constexpr int chooseFolder { 3 };
    static constexpr int chooseOrCreateFolder { 4 };
    // At most this many distinct extensions join the combined entry.
    static constexpr std::size_t maxCombinedExtensions { 100 };
    static constexpr const char* allTypesText { "All Types: (" };
    static constexpr const char* anyTypeText { "Any Type (*.*)" };

    struct Entry {
        std::string text;
        // Patterns separated by ';'.
        std::string pattern;
        // Null for the combined entry and "Any Type".
        const FFileType* type { nullptr };
    };

    // defaultIndex -1 asks for the combined entry of an open selector; it
    // becomes that entry's index (or stays -1 when there is none).
    UFileSelectorFilter(int mode, const std::vector<const FFileType*>& types, int defaultIndex);

    int getCount() const { return static_cast<int>(entries.size()); }
    const Entry& getEntry(int index) const { return entries[static_cast<std::size_t>(index)]; }
    int getDefaultIndex() const { return defaultIndex; }
    // The entry's type; null for a combined entry or past the end.
    const FFileType* getType(int index) const;
    // Case-blind, as the disks of other systems spell extensions as they like.
    bool matches(int index, const char* name) const;
    // The name a pick gives: the open modes keep the name as it is on disk;
    // saving gives it the entry's extension in place of its own.
    std::string pickedName(int index, const std::string& name) const;

    static bool globMatches(const char* pattern, const char* name);

private:
    void addOpenEntries(const std::vector<const FFileType*>& types);
    void addSaveEntries(const std::vector<const FFileType*>& types);

    std::vector<Entry> entries;
    int mode { openOne };
    int defaultIndex { 0 };
};
