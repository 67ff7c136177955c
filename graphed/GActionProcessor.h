#pragma once

// An undo history: reversible actions on an undo stack (at most the
// program-wide maximum depth, the oldest dropped first), undone ones on a
// redo stack that the next recorded action clears.

#include "collect/FSharedHolder.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessorBase.h"

#include <deque>

class GActionProcessor : public GActionProcessorBase {
    TARVEX_CLASS(GActionProcessor)

    // Empty stacks, menu updating on.
    GActionProcessor() = default;

    // The processor of the application's own commands (not retained); null
    // until the application sets it.
    static GActionProcessor* getApplicationProcessor();
    static void setApplicationProcessor(GActionProcessor* processor);

    // Ignores an action that is not reversible; retains the others.
    bool record(GAction* action) override;
    void undo() override;
    void redo() override;
    // Announces clearedChange; the menus follow with the next "UpdateMenus".
    void clear() override;
    bool removeActionsOf(CmObject* object) override;
    bool removeAction(GAction* action) override;
    GAction* findAction(GActionFilter& filter) override;
    GAction* findTopAction(GActionFilter& filter) override;
    GAction* peekUndo() const override { return undoStack.empty() ? nullptr : undoStack.back().get(); }
    GAction* peekRedo() const override { return redoStack.empty() ? nullptr : redoStack.back().get(); }
    // Runs the edit history dialog modally; there is none to open with empty stacks.
    void showHistory();

    // The stacks, counted from the top (0 is the next to undo or redo).
    int getUndoCount() const { return static_cast<int>(undoStack.size()); }
    int getRedoCount() const { return static_cast<int>(redoStack.size()); }
    GAction* getUndoAt(int fromTop) const;
    GAction* getRedoAt(int fromTop) const;
    // For histories that undo out of order: the action leaves its stack
    // wherever it stands and the caller receives the stack's reference.
    GAction* takeFromUndo(GAction* action);
    GAction* takeFromRedo(GAction* action);
    // Takes over the caller's reference.
    void pushUndo(GAction* action);
    void pushRedo(GAction* action);

private:
    // Last element on top.
    using Stack = std::deque<FSharedHolder<GAction>>;

    static GAction* take(Stack& stack, GAction* action);
    static bool removeReferring(Stack& stack, const CmObject* object);
    static bool removeFrom(Stack& stack, GAction* action);
    static GAction* findIn(const Stack& stack, GActionFilter& filter, bool topLevel);

    Stack undoStack;
    Stack redoStack;
};
