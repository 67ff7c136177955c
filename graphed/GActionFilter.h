#pragma once

// A test of actions: which ones a filtered undo history shows, which one a
// search of a history or of an action's sub-actions looks for.

class GAction;

class GActionFilter {
public:
    GActionFilter() = default;
    GActionFilter(const GActionFilter&) = default;
    GActionFilter& operator=(const GActionFilter&) = default;
    virtual ~GActionFilter() = default;

    virtual bool accept(GAction* action) = 0;
};
