#pragma once

// Moves an event within its node to a new start; undo is the same exchange.

#include "engine/MCommand.h"

class MSimpleMoveCommand : public MCommand {
    TARVEX_CLASS(MSimpleMoveCommand)

    MSimpleMoveCommand() = default;
    MSimpleMoveCommand(MEvent* event, MDataNode* node, double start) : event(event), node(node), start(start) { }

    CmObject* clone() const override { return new MSimpleMoveCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override { doIt(); }

private:
    MEvent* event { nullptr };  // not owned
    MDataNode* node { nullptr };
    double start { 0.0 };
};
