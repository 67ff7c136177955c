#pragma once

// Takes the virtual group of an event out of the model; undo puts it back
// with the same members.

#include "engine/MCommand.h"

class MGroupEvent;

class MVGroupRemoveCommand : public MCommand {
    TARVEX_CLASS(MVGroupRemoveCommand)

    MVGroupRemoveCommand() = default;
    // Finds the event's group at once.
    MVGroupRemoveCommand(MGroupEvent* keeper, MEvent* event);
    // A copy holds its own reference on a group it holds.
    MVGroupRemoveCommand(const MVGroupRemoveCommand& other);
    // Releases the group while it is out of the model.
    ~MVGroupRemoveCommand() override;

    CmObject* clone() const override { return new MVGroupRemoveCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override;

    MEvent* getGroup() const { return group; }

private:
    MGroupEvent* keeper { nullptr };  // not owned
    MEvent* group { nullptr };  // the keeper's list holds it while in the model, else this command
};
