#pragma once

// Accepts the actions that edited a root's tempo or signatures: an action
// one of whose commands (itself or a sub-action's, depth first) lists a tempo
// node of the root's tempo track among its affected objects, or is a
// signature command on the root's signature track. Purging a closing tempo
// node's history and the tempo editor's own Undo use it.

#include "graphed/GActionFilter.h"

class MCommand;
class MRoot;

class MTempoHistoryFilter : public GActionFilter {
public:
    explicit MTempoHistoryFilter(MRoot* root) : root(root) { }

    bool accept(GAction* action) override;
    bool acceptsCommand(const MCommand* command) const;

private:
    MRoot* root;  // not retained
};
