#pragma once

// Names an event by its position below a root event: one list index per
// level, root first, at most ten levels.

#include <cstdint>

class FArchive;
class MContext;
class MDataNode;
class MEvent;

class MEventPath {
public:
    static constexpr int maximumDepth { 10 };

    // From the event's index in the node, up through the node's first
    // referrer and its parent; false when the chain is deeper than ten.
    bool buildFromNode(MDataNode* node, const MEvent* event);
    // Drops the deepest index.
    void pop();
    // The event the indices lead to from the root, or null.
    MEvent* resolve(MEvent* root) const;

    // The int16 count, then that many int16 indices. A count above ten fails.
    bool readFrom(FArchive* archive);
    bool writeTo(FArchive* archive) const;

    int getCount() const { return count; }
    std::int16_t getIndex(int level) const { return indices[level]; }

private:
    std::int16_t indices[maximumDepth] {};
    std::int16_t count { 0 };
};
