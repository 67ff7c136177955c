#pragma once

// Picks, from a project's undo history, the actions that concern one pool:
// edit commands affecting its media (or events that play them), and the
// pool window's tree edits.

#include "graphed/GActionFilter.h"

class CmObject;
class PPool;

class PPoolActionFilter : public GActionFilter {
public:
    explicit PPoolActionFilter(PPool* pool) : pool(pool) { }

    bool accept(GAction* action) override;

private:
    bool acceptsPart(GAction* action) const;
    bool affectsPool(CmObject* command) const;

    PPool* pool { nullptr };  // not retained
};
