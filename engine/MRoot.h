#pragma once

// What the events, nodes, contexts and commands of a project tree need of its
// root: the tree's lock, the change collector, the undo history, the tempo
// and signature tracks, naming and numbering. The root is the group event at
// the top of the tree; the project's own root class implements this.

#include "engine/MGroupEvent.h"

class FRwLock;
class MTrack;
class GActionProcessorBase;
class TSignatureTrack;
class TTempoTrack;

class MRoot : public MGroupEvent {
    TARVEX_CLASS(MRoot)

    MRoot() = default;
    MRoot(const MRoot& other) = default;

    // Guards every list node of the tree.
    virtual FRwLock& getTreeLock() = 0;
    // Takes a changed node for delivery later; false when the root delivers
    // nothing (loading, no updater), and the node drops its changes.
    virtual bool deferNotify(MDataNode* node) = 0;
    // The project list's active root.
    virtual bool isActiveRoot() const = 0;
    virtual TTempoTrack* getTempoTrack() const = 0;
    virtual TSignatureTrack* getSignatureTrack() const = 0;
    // Renames the event "%s %02d" with a number no event of its class bears.
    virtual void makeUniqueName(MEvent* event) = 0;
    virtual void numberTracks() = 0;
    // The tracks that are active now, kept by the root for the players.
    virtual void addActiveTrack(MTrack* track) = 0;
    virtual void removeActiveTrack(MTrack* track) = 0;
    // The undo history of the project.
    virtual GActionProcessorBase* getActionProcessor() = 0;
};
