#pragma once

// The key editor's view of the project's undo history: the actions with a
// command, at any depth, that changes the edited part's contents.

#include "collect/FSharedHolder.h"
#include "graphed/GActionFilter.h"

class MMidiPartEvent;

class PMidiPartFilter : public GActionFilter {
public:
    explicit PMidiPartFilter(MMidiPartEvent* part);

    bool accept(GAction* action) override;

private:
    FSharedHolder<MMidiPartEvent> part;
};
