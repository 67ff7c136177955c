#pragma once

// Makes a virtual group of events on the group event that keeps the groups
// (normally the project root). Undo takes the group out of the model and
// keeps its members for the redo.

#include "collect/CmText.h"
#include "engine/MCommand.h"

#include <vector>

class MGroupEvent;

class MVGroupCreateCommand : public MCommand {
    TARVEX_CLASS(MVGroupCreateCommand)

    MVGroupCreateCommand() = default;
    explicit MVGroupCreateCommand(MGroupEvent* keeper) : keeper(keeper) { }
    // A group that bears the name (copies joining a group named like their source's).
    MVGroupCreateCommand(MGroupEvent* keeper, const char* name) : keeper(keeper), name(name ? name : "") { }
    MVGroupCreateCommand(const MVGroupCreateCommand& other);
    // Releases the group while it is out of the model.
    ~MVGroupCreateCommand() override;

    CmObject* clone() const override { return new MVGroupCreateCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override;

    // Once each.
    void addEvent(MEvent* event);
    MEvent* getGroup() const { return group; }

    // Each member's node widens its range by the member and announces the change.
    static void notifyMembers(MEvent* group);
    static void collectMembers(MEvent* group, EventList* events);

private:
    std::vector<MEvent*> events;  // not owned
    MGroupEvent* keeper { nullptr };  // not owned
    CmText name;
    MEvent* group { nullptr };  // the keeper's list holds it while in the model, else this command
};
