#pragma once

// One request to an audio function of the editors: the events it acts on,
// each with the level (edit context) of the lane that shows it, the view's
// own level, the span of a range selection, and how the result is kept:
// performed at once as one undo step, stored into the caller's action, or
// only asked about.

#include "collect/FSharedHolder.h"
#include "engine/MContext.h"

#include <vector>

class GAction;
class MCommandBatch;
class MEvent;

class PAudioEditRequest {
public:
    struct Target {
        MEvent* event { nullptr };
        FSharedHolder<MContext> context {};  // retained while the entry lives
    };

    // The event with its level (retained).
    void addTarget(MEvent* event, MContext* level);
    bool holds(const MEvent* event) const;
    // The target's level, else the view's own.
    MContext* contextFor(const MEvent* event) const;

    // Performs the batch with the action (or alone without one), or stores it
    // into the action; an empty batch is neither. True when something was kept.
    bool commit(MCommandBatch& batch, const char* title) const;
    // An edit context whose owning event (the track or part) is locked for others takes no edits.
    static bool isLocked(const MContext* level);

    std::vector<Target> targets {};
    MContext* context { nullptr };  // the view's edit context, not counted
    bool hasRange { false };
    double rangeStart { 0.0 };  // global seconds
    double rangeEnd { 0.0 };
    GAction* action { nullptr };  // not counted
    bool perform { true };
    bool query { false };
};
