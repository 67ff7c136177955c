#pragma once

// An undoable change of a project's model: it does, undoes and redoes
// itself, carries the objects and values it needs, and names the nodes and
// events it affects. It reaches the undo history wrapped in an "Edit"
// "Command" action that the root's (or the application's) processor performs.

#include "collect/FShared.h"

#include <cstdint>
#include <vector>

class CmString;
class GAction;
class GActionProcessorBase;
class MDataNode;
class MEvent;
class MRoot;

class MCommand : public FShared {
    TARVEX_CLASS(MCommand)

    // States.
    static constexpr std::int16_t newState { 0 };
    static constexpr std::int16_t doneState { 1 };
    static constexpr std::int16_t undoneState { 2 };
    // Flags; 0x8, 0x10 and 0x20 belong to each class.
    static constexpr std::uint16_t ownsObjectFlag { 0x1 };
    static constexpr std::uint16_t keepForUndoFlag { 0x2 };
    static constexpr std::uint16_t failedFlag { 0x4 };
    static constexpr std::uint16_t classFlag8 { 0x8 };
    static constexpr std::uint16_t classFlag10 { 0x10 };
    static constexpr std::uint16_t classFlag20 { 0x20 };
    // The action's texts.
    static constexpr const char* actionCategory { "Edit" };
    static constexpr const char* actionName { "Command" };
    static constexpr const char* commandAttribute { "Command" };
    static constexpr const char* setPerformedMessage { "SetPerformed" };

    using NodeList = std::vector<MDataNode*>;
    using EventList = std::vector<MEvent*>;

    // State new, flags owns its object and keep for undo.
    MCommand() = default;
    MCommand(const MCommand& other) : FShared(other), state(other.state), flags(other.flags) { }

    // The action protocol: do, undo, redo and "Get Action Description".
    int handleMessage(FMessage* message) override;

    // Appends the nodes it changes and the events it changes; either may be null.
    virtual void getAffectedObjects(NodeList* nodes, EventList* events) const = 0;
    virtual bool containsCommandOfKind(const char* className) const { return isKindOf(className); }
    // Appends the description of the affected objects; false when none.
    virtual bool getDescription(CmString* text) const;
    virtual void doIt() = 0;
    virtual void undoIt() = 0;
    virtual void redoIt() { doIt(); }
    virtual void setState(std::int16_t newState) { state = newState; }

    // Performing and recording, on the root's processor or the application's.
    void fillAction(GAction* action, const char* title, MRoot* root);
    void perform(const char* title, MRoot* root);
    void performWithAction(GAction* action, const char* title, MRoot* root);
    // Records a command the caller has already done.
    void performDone(const char* title, MRoot* root, bool notify);
    void performDoneWithAction(GAction* action, const char* title, MRoot* root, bool notify);
    // Does the command outside the undo history.
    void execute();
    bool undoIfDone();

    // The processor the root's commands go to; the application's without a root.
    static GActionProcessorBase* processorOf(MRoot* root);
    // For the root's handleMessage: the answer of the command that the
    // message's "Action" holds, or 0.
    static int routeActionMessage(FMessage* message);
    // Appends the description of nodes and events: "Tr: ", "Pt: " or "Ev: ",
    // the name, separated by ", ", nodes ending with " - ", events with " ".
    static void describeObjects(const NodeList& nodes, const EventList& events, CmString* text);

    std::int16_t getState() const { return state; }
    std::uint16_t getFlags() const { return flags; }
    bool hasFlag(std::uint16_t mask) const { return (flags & mask) != 0; }
    void setFlag(std::uint16_t mask, bool on) {
        flags = static_cast<std::uint16_t>(on ? (flags | mask) : (flags & ~mask));
    }

private:
    int handleDo(FMessage* message);
    int handleUndo();
    int handleRedo();
    int handleDescription(FMessage* message) const;

    std::int16_t state { newState };
    std::uint16_t flags { ownsObjectFlag | keepForUndoFlag };
};
