#pragma once

// The undoable removal of an audio event's fade-in or fade-out. The command
// holds the removed fade while done; undo gives the same fade back, without
// its rendered file.

#include "collect/FSharedHolder.h"
#include "engine/MCommand.h"

class MAudioEvent;
class MDataNode;
class MFadeIn;
class MFadeOut;

class MFadeInRemoveCommand : public MCommand {
    TARVEX_CLASS(MFadeInRemoveCommand)

    MFadeInRemoveCommand() = default;
    // The node is the event's parent.
    explicit MFadeInRemoveCommand(MAudioEvent* event);

    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override;

private:
    MAudioEvent* event { nullptr };  // not retained: the node holds it
    MDataNode* node { nullptr };  // not retained
    FSharedHolder<MFadeIn> fade;  // the removed fade, while done
};

class MFadeOutRemoveCommand : public MCommand {
    TARVEX_CLASS(MFadeOutRemoveCommand)

    MFadeOutRemoveCommand() = default;
    explicit MFadeOutRemoveCommand(MAudioEvent* event);

    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override;

private:
    MAudioEvent* event { nullptr };
    MDataNode* node { nullptr };
    FSharedHolder<MFadeOut> fade;
};
