#pragma once

// The interface of every undo history: actions are performed and recorded,
// undone and redone; each change of the history is announced to the
// dependents at once, and the Undo and Redo items of the menu bars follow
// it through a queued "UpdateMenus" message, after the current message.

#include "collect/FShared.h"

#include <cstdint>

class GAction;
class GActionFilter;
class UMenuBar;
struct UTranslationRecord;

class GActionProcessorBase : public FShared {
    TARVEX_CLASS(GActionProcessorBase)

    // Changes announced to the dependents.
    static constexpr FChangeMessage recordedChange { 1000 };
    static constexpr FChangeMessage undoneChange { 1001 };
    static constexpr FChangeMessage redoneChange { 1002 };
    static constexpr FChangeMessage clearedChange { 1003 };
    // Actions were dropped, or menu updating was turned on.
    static constexpr FChangeMessage droppedChange { 1 };
    static constexpr std::uint32_t updateMenusFlag { 1 };
    static constexpr const char* updateMenusMessage { "UpdateMenus" };
    // The menu tags of the items the processors rewrite.
    static constexpr std::int32_t undoItemTag { 8 };
    static constexpr std::int32_t redoItemTag { 9 };
    static UTranslationRecord undoText;
    static UTranslationRecord redoText;
    // The maximum undo depth: unlimited, or nothing recorded at all.
    static constexpr int unlimitedUndo { -1 };
    static constexpr int noUndo { 0 };

    // Menu updating on.
    GActionProcessorBase() = default;
    GActionProcessorBase(const GActionProcessorBase&) = delete;
    GActionProcessorBase& operator=(const GActionProcessorBase&) = delete;
    // Drops the messages still queued for it.
    ~GActionProcessorBase() override;

    CmObject* clone() const override { return nullptr; }
    // "UpdateMenus" rewrites the Undo and Redo items; answered 0.
    int handleMessage(FMessage* message) override;

    // The program-wide maximum undo depth, unlimitedUndo at first.
    static int getMaximumUndo();
    static void setMaximumUndo(int depth);

    // Performs the action, then records it: the way every change enters a history.
    virtual bool perform(GAction* action);
    // Keeps an action already carried out; true when it was recorded.
    virtual bool record(GAction*) { return false; }
    virtual void undo() { }
    virtual void redo() { }
    virtual void clear() { }
    // Drops every action that refers to an object that goes away.
    virtual bool removeActionsOf(CmObject*) { return false; }
    // Drops one action, or one sub-action inside a recorded action.
    virtual bool removeAction(GAction*) { return false; }
    // The first action (or sub-action) the filter accepts, newest first, undo side first.
    virtual GAction* findAction(GActionFilter&) { return nullptr; }
    // The recorded action that is accepted or holds an accepted sub-action.
    virtual GAction* findTopAction(GActionFilter&) { return nullptr; }
    // What Undo and Redo would act on; null when nothing.
    virtual GAction* peekUndo() const { return nullptr; }
    virtual GAction* peekRedo() const { return nullptr; }
    // Turning on announces droppedChange and, with postNow, posts "UpdateMenus".
    virtual void setUpdateMenus(bool on, bool postNow);
    bool isUpdatingMenus() const { return flags & updateMenusFlag; }

    // Queues "UpdateMenus" for the processor.
    static void postUpdateMenus(GActionProcessorBase* processor);
    // Rewrites the Undo and Redo items of the menu bars that show this history.
    void updateMenus();

protected:
    // Posts "UpdateMenus" when menu updating is on.
    void postIfUpdating();
    // Tells the dependents at once.
    void announce(FChangeMessage change) { changed(change); }
    void setUpdateMenusFlag(bool on) { flags = on ? (flags | updateMenusFlag) : (flags & ~updateMenusFlag); }

private:
    // The items tagged Undo and Redo whose text starts with their word.
    void setUndoRedoItems(UMenuBar* bar) const;
    // The window is an editor with a history other than this one.
    bool belongsToOtherEditor(const CmObject* window) const;

    std::uint32_t flags { updateMenusFlag };
};
