#pragma once

// The process-wide cache of shared cursors: one UCursor per cursor number
// and one per module and resource, each held with one reference until
// shut-down (the "UCursor" hook) or until another window system starts.

#include <cstdint>
#include <vector>

class UCursor;
class UResLoader;

class UCursorCache {
public:
    // The entries grow by this many at a time.
    static constexpr int growBy { 10 };
    static constexpr const char* terminatorName { "UCursor" };

    // With one reference for the caller.
    static UCursor* getCursorForId(int id);
    // With one reference for the caller; a null module is the program's.
    static UCursor* getCursorForResource(UResLoader* module, int id);
    // Releases every cached cursor; answers true (the shut-down hook).
    static bool releaseAll();
    static int getCount();

private:
    struct Entry {
        std::intptr_t key { 0 };
        std::intptr_t secondKey { 0 };
        // Keys of a module and resource, not of a cursor number.
        bool byResource { false };
        UCursor* cursor { nullptr };
    };

    static UCursor* find(std::intptr_t key, std::intptr_t secondKey, bool byResource);
    static void add(const Entry& entry);
    static std::vector<Entry>& entries();
};

// The cache's two ways in, under the names the callers use.
inline UCursor* getCursorForId(int id) {
    return UCursorCache::getCursorForId(id);
}
inline UCursor* getCursorForResource(UResLoader* module, int id) {
    return UCursorCache::getCursorForResource(module, id);
}
