#pragma once

// Steps that swap a value each time their target performs them (track
// heights, track colours) made one undoable action: the action's target is
// this object, which performs the steps again for undo (in reverse order)
// and redo, and marks the action reversible.

#include "collect/CmObject.h"
#include "collect/FSharedHolder.h"

#include <vector>

class GAction;

class PSwapSteps : public CmObject {
public:
    static constexpr const char* stepsAttribute { "Steps" };

    // An action of that category and name whose target is a new step list it owns.
    static GAction* newAction(const char* category, const char* name, PSwapSteps*& steps);

    CmObject* clone() const override { return nullptr; }
    int handleMessage(FMessage* message) override;

    // Takes over the caller's reference on the step (its target set).
    void add(GAction* step);
    int count() const { return static_cast<int>(steps.size()); }

private:
    void send(GAction* step) const;

    std::vector<FSharedHolder<GAction>> steps;
};
