#pragma once

// Undoable moves of a crossfade between events: passing it from one left
// event to another (its right event stays), and linking it to another right
// event (its left event stays). Each do swaps, so undo is a do again.

#include "engine/MCommand.h"

class MAudioEvent;
class MDataNode;

class MCrossFadePassCommand : public MCommand {
    TARVEX_CLASS(MCrossFadePassCommand)

    MCrossFadePassCommand() = default;
    // The crossfade of from goes to to.
    MCrossFadePassCommand(MAudioEvent* from, MAudioEvent* to, MDataNode* node) : from(from), to(to), node(node) { }
    MCrossFadePassCommand(const MCrossFadePassCommand& other) = default;

    CmObject* clone() const override { return new MCrossFadePassCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override { doIt(); }

private:
    MAudioEvent* from { nullptr };  // not retained: the node holds both events
    MAudioEvent* to { nullptr };
    MDataNode* node { nullptr };  // not retained
};

class MCrossFadeLinkCommand : public MCommand {
    TARVEX_CLASS(MCrossFadeLinkCommand)

    MCrossFadeLinkCommand() = default;
    // The crossfade of left ends on right from then on.
    MCrossFadeLinkCommand(MAudioEvent* left, MAudioEvent* right, MDataNode* node)
        : left(left), right(right), node(node) { }
    MCrossFadeLinkCommand(const MCrossFadeLinkCommand& other) = default;

    CmObject* clone() const override { return new MCrossFadeLinkCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override { doIt(); }

private:
    MAudioEvent* left { nullptr };  // not retained
    MAudioEvent* right { nullptr };  // the right event the crossfade takes at the next swap
    MDataNode* node { nullptr };  // not retained
};
