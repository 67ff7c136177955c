#pragma once

// Gives an event a new overlap priority by exchange; the node announces the
// change afterwards.

#include "engine/MCommand.h"

#include <cstdint>

class MPriorityCommand : public MCommand {
    TARVEX_CLASS(MPriorityCommand)

    MPriorityCommand() = default;
    MPriorityCommand(MEvent* event, MDataNode* node, std::int32_t value) : event(event), node(node), value(value) { }

    CmObject* clone() const override { return new MPriorityCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override { doIt(); }

private:
    MEvent* event { nullptr };  // not owned
    MDataNode* node { nullptr };  // not owned
    std::int32_t value { 0 };
};
