#pragma once

// The undoable change of the clip an audio event plays ("Replace Audio"):
// the event takes the new clip with its range fitted into the clip's frames,
// and undo gives it back its former clip, offset, length and snap point. In
// pool mode (the sample editor made the new clip) the new clip also takes
// the former clip's place in the pool's folders while done.

#include "collect/FSharedHolder.h"
#include "engine/MCommand.h"

#include <cstdint>

class GTreeEntry;
class MAudioEvent;
class MDataNode;
class PAudioClip;

class MAudioClipReplaceCommand : public MCommand {
    TARVEX_CLASS(MAudioClipReplaceCommand)

    // The new clip enters the pool in the former clip's folder and leaves it on undo.
    static constexpr std::uint16_t poolModeFlag { 0x80 };

    MAudioClipReplaceCommand() = default;
    // The event (in node) is to play clip, which the command retains. An
    // event reaching past the clip's end is shortened to end there; one that
    // starts at or past it starts at the clip's start instead.
    MAudioClipReplaceCommand(MAudioEvent* event, MDataNode* node, PAudioClip* clip);

    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override { swap(); }
    void undoIt() override { swap(); }

    PAudioClip* getClip() const { return clip.get(); }
    double getOffset() const { return offset; }
    double getLength() const { return length; }

private:
    void swap();
    void swapInPool(PAudioClip* current);

    MAudioEvent* event { nullptr };  // not retained: the node holds it while the history does
    MDataNode* node { nullptr };  // not retained
    // The clip the event takes at the next swap. The command holds its own
    // reference in every state, so dropping the command never frees a clip
    // that the event or the pool still plays, nor keeps one it no longer needs.
    FSharedHolder<PAudioClip> clip;
    GTreeEntry* poolFolder { nullptr };  // not retained: the pool's tree holds its folders
    double offset { 0.0 };  // the range the event takes at the next swap
    double length { 0.0 };
    double snapPoint { 0.0 };
    bool hasSnapPoint { false };  // the first do keeps the snap point the clip change gives
};
