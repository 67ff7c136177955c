#pragma once

// Collects the data nodes of one project tree that changed, from any thread,
// and delivers their changes in one pass on the GUI thread: the changed spans
// are widened up the tree and reach their tracks before the dependants of
// each node hear of the change.

#include "collect/FLock.h"
#include "collect/FShared.h"

#include <atomic>
#include <vector>

class FMessage;
class MDataNode;
class MEvent;
class MRoot;

class MRootUpdater : public FShared {
    TARVEX_CLASS(MRootUpdater)

    MRootUpdater() = default;
    MRootUpdater(const MRootUpdater&) = delete;
    MRootUpdater& operator=(const MRootUpdater&) = delete;

    CmObject* clone() const override { return nullptr; }

    // Keeps the node (once) and queues the updater's own deferred change, so
    // that the deferred-notification step calls the root's update.
    void collect(MDataNode* node, FChangeMessage level);
    int count() const;
    bool isPending(const MDataNode* node) const;
    void removePending(MDataNode* node);
    // Every pending node's changes are done and dropped, with the queued notification.
    void discard();
    // The delivery pass; on the GUI thread.
    void deliver(MRoot* root, FChangeMessage message);
    // Passes the message to the in-tree referrers of the pending nodes and of
    // their changed parents, then lets the project grow to its content.
    void idleStep(MRoot* root, FMessage* message);

private:
    using NodeList = std::vector<MDataNode*>;

    NodeList takePending();
    static void addOnce(NodeList& list, MDataNode* node);
    static bool widenRanges(const NodeList& first, NodeList& all, NodeList& passedOver);
    static void collectAncestors(const NodeList& from, NodeList& all);
    static std::vector<MEvent*> changedTracks(const NodeList& nodes);
    static void tellTracks(MRoot* root, const std::vector<MEvent*>& tracks);
    static void announceRootChange(MRoot* root);
    void finish(MRoot* root, const NodeList& nodes);

    // Whether pending holds a node, written under the lock wherever pending changes: the idle
    // step, ten times a second with nothing pending, looks at it instead of taking the lock.
    void notePending() { anyPending.store(!pending.empty(), std::memory_order_release); }

    mutable FRecursiveLock lock;
    NodeList pending;
    std::atomic<bool> anyPending { false };
};
