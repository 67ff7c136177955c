#pragma once

// Gives an event a new vertical position (a note's pitch, a controller's value) by
// exchange; the node announces the change afterwards. The transpose command
// of the MIDI editors derives from it.

#include "engine/MCommand.h"

#include <cstdint>

class MVerticalCommand : public MCommand {
    TARVEX_CLASS(MVerticalCommand)

    MVerticalCommand() = default;
    MVerticalCommand(MEvent* event, MDataNode* node, std::int32_t value) : event(event), node(node), value(value) { }

    CmObject* clone() const override { return new MVerticalCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override { doIt(); }

private:
    MEvent* event { nullptr };  // not owned
    MDataNode* node { nullptr };  // not owned
    std::int32_t value { 0 };
};
