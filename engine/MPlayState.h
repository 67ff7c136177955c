#pragma once

// Where a player's walk has arrived and how it folds the transport's cycle;
// the walk passes it along. Times are song seconds.

#include <cstdint>

class MEvent;

struct MPlayState {
    // Everything before it has been handed out.
    double position { 0.0 };
    double startPosition { 0.0 };
    // Set while the walk plays the piece of a window after a cycle jump.
    bool jumped { false };
    bool cycleActive { false };
    std::int32_t cycleCount { 0 };
    double cycleLength { 0.0 };
    double cycleStart { 0.0 };
    double cycleEnd { 0.0 };
    // The cycle passes played so far; items carry unfolded song times.
    double cycleOffset { 0.0 };
    // When set, only the children of this event are handed out.
    MEvent* sourceRestriction { nullptr };
};
