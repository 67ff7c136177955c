#pragma once

// The part of another history that concerns one window: undo and redo act
// on the newest action the filter accepts, wherever it stands in the other
// history, and leave the others in place.

#include "collect/FSharedHolder.h"
#include "graphed/GActionFilter.h"
#include "graphed/GActionProcessor.h"

#include <memory>

class GFilteredActionProcessor : public GActionProcessorBase {
    TARVEX_CLASS(GFilteredActionProcessor)

    // An empty view on no history.
    GFilteredActionProcessor() = default;
    // Retains the parent and depends on it.
    GFilteredActionProcessor(GActionProcessor* parent, std::unique_ptr<GActionFilter> filter);
    ~GFilteredActionProcessor() override;

    // A change of the parent's history is passed on when it changed what
    // this one would undo or redo.
    void update(CmObject* sender, FChangeMessage change) override;

    // Recorded in the parent.
    bool record(GAction* action) override;
    void undo() override;
    void redo() override;
    void clear() override;
    bool removeActionsOf(CmObject* object) override;
    bool removeAction(GAction* action) override;
    GAction* findAction(GActionFilter& search) override;
    GAction* findTopAction(GActionFilter& search) override;
    GAction* peekUndo() const override { return cachedUndo; }
    GAction* peekRedo() const override { return cachedRedo; }
    // The parent's first.
    void setUpdateMenus(bool on, bool postNow) override;

    GActionProcessor* getParent() const { return parent.get(); }

private:
    // The newest accepted action of a stack of the parent.
    GAction* newestAccepted(bool undoSide) const;
    // The parent moved an action; tells both histories' dependents.
    void announceMove(FChangeMessage change);

    FSharedHolder<GActionProcessor> parent;
    std::unique_ptr<GActionFilter> filter;
    // In the parent's stacks, not retained.
    GAction* cachedUndo { nullptr };
    GAction* cachedRedo { nullptr };
    // The parent's announcement of a move this processor made is not its news.
    bool skipNextUpdate { false };
};
