#pragma once

// An undoable change of a tree model: wrapped in an action of category
// "Edit" and name "Command" whose target it is, performed and recorded by
// an action processor, and undone and redone through the action's messages.

#include "collect/FShared.h"

#include <cstdint>

class GAction;
class GActionProcessorBase;
class GTree;

class GTreeCommand : public FShared {
    TARVEX_CLASS(GTreeCommand)

    // States.
    static constexpr std::int16_t notPerformed { 0 };
    static constexpr std::int16_t done { 1 };
    static constexpr std::int16_t undone { 2 };
    static constexpr const char* actionCategory { "Edit" };
    static constexpr const char* actionName { "Command" };
    static constexpr const char* commandAttribute { "TreeCommand" };
    // Named message with the object attribute "Object": answered 1 when the command affects it.
    static constexpr const char* testAffectedMessage { "TestAffected" };
    static constexpr const char* objectAttribute { "Object" };

    // Null processor: the application's.
    GTreeCommand(GTree* tree, GActionProcessorBase* processor);
    GTreeCommand(const GTreeCommand&) = delete;
    GTreeCommand& operator=(const GTreeCommand&) = delete;

    CmObject* clone() const override { return nullptr; }
    // Do, undo and redo from the action; "TestAffected".
    int handleMessage(FMessage* message) override;

    virtual void doIt() = 0;
    virtual void undoIt() = 0;
    virtual bool affects(const CmObject* object) const = 0;
    virtual void redoIt() { doIt(); }

    // Wraps the command in a new action with the title and performs it
    // through the processor (given, else the command's own).
    bool perform(const char* title, GActionProcessorBase* newProcessor);
    // The same with an action the caller built, so that the change joins
    // others in one undo step.
    bool performWithin(GAction* action, const char* title, GActionProcessorBase* newProcessor);
    // The action (a new "Edit" "Command" one when none is given) holds the
    // command and has it as its target.
    GAction* makeAction(const char* title, GAction* action);

    GTree* getTree() const { return tree; }
    std::int16_t getState() const { return state; }
    void setState(std::int16_t newState) { state = newState; }
    bool isUndoable() const { return undoable; }
    GActionProcessorBase* getProcessor() const { return processor; }

protected:
    // A change inside a folder the informer fills cannot be undone.
    void setUndoable(bool on) { undoable = on; }
    // The viewers redraw once after the step.
    void announceChange() const;

private:
    // Not retained.
    GTree* tree { nullptr };
    std::int16_t state { notPerformed };
    bool undoable { true };
    GActionProcessorBase* processor { nullptr };
};
