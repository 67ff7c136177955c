#pragma once

// What a nudge command's name does, for the track views and the event viewers alike: move
// the event, or change which edge in which direction.

#include "collect/CmText.h"

struct NudgeKind {
    const char* name;
    bool move;
    bool end;
    double sign;

    // An unknown name nudges the start to the right.
    static const NudgeKind& of(const CmText& name);
};

inline constexpr NudgeKind nudgeKinds[] {
    { "Left", true, false, -1.0 },     { "Right", true, false, 1.0 },     { "Start Left", false, false, -1.0 },
    { "End Left", false, true, -1.0 }, { "End Right", false, true, 1.0 }, { "Start Right", false, false, 1.0 },
};

inline const NudgeKind& NudgeKind::of(const CmText& name) {
    for (const NudgeKind& kind : nudgeKinds)
        if (name == kind.name) return kind;
    return nudgeKinds[5];
}
