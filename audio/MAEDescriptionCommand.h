#pragma once

// The change of an audio event's description (the text its name shows
// before the clip's name). It swaps like the undoable commands but is never
// kept for undo.

#include "collect/CmText.h"
#include "engine/MCommand.h"

class MAudioEvent;
class MDataNode;

class MAEDescriptionCommand : public MCommand {
    TARVEX_CLASS(MAEDescriptionCommand)

    MAEDescriptionCommand() = default;
    // Not kept for undo.
    MAEDescriptionCommand(MAudioEvent* event, MDataNode* node, const char* text);
    MAEDescriptionCommand(const MAEDescriptionCommand& other) = default;

    CmObject* clone() const override { return new MAEDescriptionCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override { doIt(); }

private:
    MAudioEvent* event { nullptr };  // not retained: the node holds it
    MDataNode* node { nullptr };  // not retained
    CmText text;  // the description the event takes at the next swap
};
