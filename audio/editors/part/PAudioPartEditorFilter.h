#pragma once

// The audio part editor's view of the project's undo history: the actions
// with a command, at any depth, that touches the part or one of its events.

#include "collect/FSharedHolder.h"
#include "graphed/GActionFilter.h"

class MAudioPartEvent;

class PAudioPartEditorFilter : public GActionFilter {
public:
    explicit PAudioPartEditorFilter(MAudioPartEvent* part);

    bool accept(GAction* action) override;

private:
    FSharedHolder<MAudioPartEvent> part;
};
