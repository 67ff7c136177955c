#pragma once

// A walk over a tree model, depth first in display order, forward or back:
// the whole tree from its root, or the entries below one entry. The mode
// chooses which entries are visited and how deep the walk goes; entries a
// filter skips are still descended into.

#include <vector>

class GTree;
class GTreeEntry;

class GTreeIterator {
public:
    // Mode bits.
    static constexpr int anyEntry { 0x01 };
    static constexpr int foldersOnly { 0x02 };
    static constexpr int objectsOnly { 0x04 };
    static constexpr int descend { 0x08 };
    static constexpr int expandedOnly { 0x10 };
    static constexpr int visibleOnly { 0x20 };
    // Common modes: every entry of the tree, every object entry, the rows
    // and the folder rows of a viewer.
    static constexpr int wholeTree { 9 };
    static constexpr int objectEntries { 12 };
    static constexpr int viewerRows { 57 };
    static constexpr int viewerFolders { 58 };

    // From the root itself, on the first entry of the mode.
    GTreeIterator(const GTree* tree, int mode);
    // From the entry's first child, on the first entry of the mode.
    GTreeIterator(const GTree* tree, GTreeEntry* start, int mode);

    GTreeEntry* first();
    GTreeEntry* last();
    bool isDone() const { return currentEntry == nullptr; }
    GTreeEntry* current() const { return currentEntry; }
    // Each answers the current entry and moves on.
    GTreeEntry* next();
    GTreeEntry* previous();
    // The number of parents above the current entry within the walk.
    int getDepth() const { return static_cast<int>(parents.size()); }
    // Null at the top level.
    GTreeEntry* getParentEntry() const { return parents.empty() ? nullptr : parents.back(); }

private:
    bool passes(const GTreeEntry* entry) const;
    bool descendsInto(const GTreeEntry* entry) const;
    GTreeEntry* stepForward(GTreeEntry* entry);
    GTreeEntry* stepBack(GTreeEntry* entry);
    GTreeEntry* deepestLast(GTreeEntry* entry);

    GTreeEntry* currentEntry { nullptr };
    const GTree* tree { nullptr };
    int mode { 0 };
    std::vector<GTreeEntry*> parents;
    GTreeEntry* start { nullptr };
    bool startsAtChild { false };
};
