#pragma once

// The erase gesture: deletes the event under the press and every event the
// mouse sweeps over, and records all of the deletions as one undo step.

#include "collect/FSharedHolder.h"
#include "graphed/GManipulator.h"

class GAction;

class PEarseManipulator : public GManipulator {
    TARVEX_CLASS(PEarseManipulator)

    static constexpr const char* deleteAction { "Delete" };
    static constexpr const char* editCategory { "Edit" };
    static constexpr const char* objectAttribute { "Object" };

    PEarseManipulator() = default;
    PEarseManipulator(GViewer* view, const UPoint& start);

    bool track() override;

private:
    // The view fills a "Delete" action for the object; its target performs it.
    void erase(CmObject* object);
    void sweep(const UPoint& from, const UPoint& to);

    FSharedHolder<GAction> combined;
};
