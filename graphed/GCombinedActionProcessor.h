#pragma once

// One history over several: undo and redo go to the processor whose change
// came last, in the order the changes happened; new actions are recorded
// in one chosen processor.

#include "collect/FSharedHolder.h"
#include "graphed/GActionProcessorBase.h"

#include <vector>

class GCombinedActionProcessor : public GActionProcessorBase {
    TARVEX_CLASS(GCombinedActionProcessor)

    GCombinedActionProcessor() = default;
    ~GCombinedActionProcessor() override;

    // The order follows every change the children announce.
    void update(CmObject* sender, FChangeMessage change) override;

    // Retains the processor and follows its changes.
    void addProcessor(GActionProcessorBase* processor);
    // Null records in the application's processor.
    void setRecordTarget(GActionProcessorBase* processor) { recordTarget = processor; }

    bool record(GAction* action) override;
    void undo() override;
    void redo() override;
    void clear() override;
    bool removeActionsOf(CmObject* object) override;
    bool removeAction(GAction* action) override;
    GAction* findAction(GActionFilter& filter) override;
    GAction* findTopAction(GActionFilter& filter) override;
    GAction* peekUndo() const override { return undoOrder.empty() ? nullptr : undoOrder.back()->peekUndo(); }
    GAction* peekRedo() const override { return redoOrder.empty() ? nullptr : redoOrder.back()->peekRedo(); }
    // Every child's first.
    void setUpdateMenus(bool on, bool postNow) override;

private:
    // Removes the topmost occurrence.
    static void removeTopmost(std::vector<GActionProcessorBase*>& order, GActionProcessorBase* processor);

    std::vector<FSharedHolder<GActionProcessorBase>> children;
    // The processors whose changes Undo and Redo reach, last on top; not retained.
    std::vector<GActionProcessorBase*> undoOrder;
    std::vector<GActionProcessorBase*> redoOrder;
    GActionProcessorBase* recordTarget { nullptr };
};
