#pragma once

// The undoable change of the clip an audio event plays ("Replace Audio"):
// the event takes the new clip, and undo gives it back its former clip with
// its former offset, length and snap point.

#include "collect/FSharedHolder.h"
#include "engine/MCommand.h"

class MAudioEvent;
class MDataNode;
class PAudioClip;

class MAudioClipReplaceCommand : public MCommand {
    TARVEX_CLASS(MAudioClipReplaceCommand)

    MAudioClipReplaceCommand() = default;
    // The event (in node) is to play clip; both clips are retained.
    MAudioClipReplaceCommand(MAudioEvent* event, MDataNode* node, PAudioClip* clip);
    MAudioClipReplaceCommand(const MAudioClipReplaceCommand& other);

    CmObject* clone() const override { return new MAudioClipReplaceCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override;

    PAudioClip* getClip() const { return clip.get(); }

private:
    struct Placement {
        double offset { 0.0 };
        double length { 0.0 };
        double snapPoint { 0.0 };
    };
    void swap();

    MAudioEvent* event { nullptr };  // not retained: the node holds it while the history does
    MDataNode* node { nullptr };  // not retained
    FSharedHolder<PAudioClip> clip;  // the clip the event takes at the next swap
    Placement placement;
    bool placed { false };
};
