#pragma once

// Mutes or unmutes an event by exchange, under the node's write accessor.

#include "engine/MCommand.h"

class MMuteCommand : public MCommand {
    TARVEX_CLASS(MMuteCommand)

    MMuteCommand() = default;
    MMuteCommand(MEvent* event, MDataNode* node, bool mute) : event(event), node(node), state(mute) { }

    CmObject* clone() const override { return new MMuteCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override { doIt(); }

private:
    MEvent* event { nullptr };  // not owned
    MDataNode* node { nullptr };  // not owned
    bool state { false };
};
