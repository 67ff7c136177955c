#pragma once

// One row of a tree viewer as the viewers pass it around: its number among
// the rows, its depth and its entry; resolving fills in what is missing.

class GTreeEntry;

struct GTreeRow {
    static constexpr int notGiven { -1 };

    int number { notGiven };
    int depth { 0 };
    GTreeEntry* entry { nullptr };
};
