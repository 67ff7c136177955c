#pragma once

// The undoable change of an audio event's volume. The crossfades on both
// sides of the event are rendered again, as their files carry its volume.

#include "engine/MCommand.h"

class MAudioEvent;
class MDataNode;

class MAudioVolumeCommand : public MCommand {
    TARVEX_CLASS(MAudioVolumeCommand)

    MAudioVolumeCommand() = default;
    MAudioVolumeCommand(MAudioEvent* event, MDataNode* node, float volume)
        : event(event), node(node), volume(volume) { }
    MAudioVolumeCommand(const MAudioVolumeCommand& other) = default;

    CmObject* clone() const override { return new MAudioVolumeCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override { doIt(); }

private:
    MAudioEvent* event { nullptr };  // not retained: the node holds it
    MDataNode* node { nullptr };  // not retained
    float volume { 1.0f };  // the volume the event takes at the next swap
};
