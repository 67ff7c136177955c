#pragma once

// The undoable change of an audio event's snap point. The new point is
// stored as given; the one undo brings back is the point as the event showed
// it (held within the event) at the do.

#include "engine/MCommand.h"

class MAudioEvent;
class MDataNode;

class MSnapPointCommand : public MCommand {
    TARVEX_CLASS(MSnapPointCommand)

    MSnapPointCommand() = default;
    // The point counts in frames of the event's clip.
    MSnapPointCommand(MAudioEvent* event, MDataNode* node, double snapPoint)
        : value(snapPoint), event(event), node(node) { }
    MSnapPointCommand(const MSnapPointCommand& other) = default;

    CmObject* clone() const override { return new MSnapPointCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override { doIt(); }

private:
    double value { 0.0 };  // the point the event takes at the next swap
    MAudioEvent* event { nullptr };  // not retained: the node holds it
    MDataNode* node { nullptr };  // not retained
};
