#pragma once

// A window whose changes go through an action processor of its own (an
// editor): the Undo and Redo items of a shared menu bar show that
// processor's history while the window is active.

class GActionProcessorBase;

class GProcessorWindow {
public:
    GProcessorWindow() = default;
    GProcessorWindow(const GProcessorWindow&) = default;
    GProcessorWindow& operator=(const GProcessorWindow&) = default;
    virtual ~GProcessorWindow() = default;

    // Null when the window has none.
    virtual GActionProcessorBase* getActionProcessor() const = 0;
};
