#include "engine/MRootUpdater.h"

#include "collect/FClass.h"
#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "collect/FRwLock.h"
#include "collect/FSharedHolder.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MEvent.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(MRootUpdater, FShared, 0)

namespace {

bool contains(const std::vector<MDataNode*>& list, const MDataNode* node) {
    return std::find(list.begin(), list.end(), node) != list.end();
}

bool hasRange(const MDataNode* node) {
    double start = 0.0;
    double end = 0.0;
    return node->getRange(start, end);
}

// The list node that holds the referrer, when the referrer is in the tree.
MListNode* parentInTree(const MEvent* referrer) {
    return referrer->isInTree() ? referrer->getParent() : nullptr;
}

}  // namespace

void MRootUpdater::collect(MDataNode* node, FChangeMessage level) {
    {
        FLockHolder holder(lock);
        addOnce(pending, node);
        notePending();
    }
    deferChanged(level);
}

int MRootUpdater::count() const {
    FLockHolder holder(lock);
    return static_cast<int>(pending.size());
}

bool MRootUpdater::isPending(const MDataNode* node) const {
    FLockHolder holder(lock);
    return contains(pending, node);
}

void MRootUpdater::removePending(MDataNode* node) {
    FLockHolder holder(lock);
    std::erase(pending, node);
    notePending();
}

void MRootUpdater::discard() {
    {
        FLockHolder holder(lock);
        for (MDataNode* node : pending) node->changeDone();
        pending.clear();
        notePending();
    }
    if (FDependencies* table = FDependencies::getGlobal()) table->removeDeferred(this);
}

MRootUpdater::NodeList MRootUpdater::takePending() {
    FLockHolder holder(lock);
    NodeList taken;
    taken.swap(pending);
    notePending();
    return taken;
}

void MRootUpdater::addOnce(NodeList& list, MDataNode* node) {
    if (node && !contains(list, node)) list.push_back(node);
}

void MRootUpdater::deliver(MRoot* root, FChangeMessage message) {
    FRwLock& treeLock = root->getTreeLock();
    treeLock.lockRead();
    NodeList nodes = takePending();
    root->retain();
    FSharedHolder<MRoot> held(root);
    NodeList passedOver;
    const bool widened = root->canResize();
    if (widened) {
        const NodeList first = nodes;
        widenRanges(first, nodes, passedOver);
        const std::vector<MEvent*> tracks = changedTracks(nodes);
        // The tracks may take the write lock while they reschedule.
        treeLock.unlockRead();
        tellTracks(root, tracks);
        treeLock.lockRead();
    }
    if (!widened)
        collectAncestors(NodeList(nodes), nodes);
    else if (!passedOver.empty())
        collectAncestors(passedOver, nodes);
    treeLock.unlockRead();

    announceRootChange(root);
    FDependencies* table = FDependencies::getGlobal();
    for (MDataNode* node : nodes) {
        node->notifyOwningTrack();
        if (table) table->notify(node, message);
    }
    finish(root, nodes);
}

bool MRootUpdater::widenRanges(const NodeList& first, NodeList& all, NodeList& passedOver) {
    NodeList level = first;
    NodeList seen = first;
    while (!level.empty()) {
        NodeList next;
        for (MDataNode* node : level) {
            const bool marked = node->getChangeFlags() & MDataNode::rangeChanged;
            if (!hasRange(node) && !marked) {
                passedOver.push_back(node);
                continue;
            }
            for (int index = 0; MEvent* referrer = node->getReferrerAt(index); ++index) {
                MListNode* parent = parentInTree(referrer);
                double start = 0.0;
                double end = 0.0;
                if (!parent || !referrer->getExtent(start, end, true)) continue;
                parent->extendRange(start, end, marked);
                if (!contains(seen, parent)) next.push_back(parent);
                addOnce(seen, parent);
            }
        }
        for (MDataNode* parent : next) addOnce(all, parent);
        level.swap(next);
    }
    return true;
}

void MRootUpdater::collectAncestors(const NodeList& from, NodeList& all) {
    NodeList level = from;
    while (!level.empty()) {
        NodeList next;
        for (MDataNode* node : level) {
            for (int index = 0; MEvent* referrer = node->getReferrerAt(index); ++index) {
                MListNode* parent = parentInTree(referrer);
                if (parent && !contains(all, parent)) {
                    all.push_back(parent);
                    next.push_back(parent);
                }
            }
        }
        level.swap(next);
    }
}

std::vector<MEvent*> MRootUpdater::changedTracks(const NodeList& nodes) {
    std::vector<MEvent*> tracks;
    for (MDataNode* node : nodes) {
        if (!hasRange(node) || !(node->getChangeFlags() & MDataNode::rangeChanged)) continue;
        for (int index = 0; MEvent* referrer = node->getReferrerAt(index); ++index)
            if (referrer->isTrack() && std::find(tracks.begin(), tracks.end(), referrer) == tracks.end())
                tracks.push_back(referrer);
    }
    return tracks;
}

void MRootUpdater::tellTracks(MRoot* root, const std::vector<MEvent*>& tracks) {
    for (MEvent* track : tracks) {
        double start = 0.0;
        double end = 0.0;
        const MDataNode* node = track->getNode();
        const bool ranged = node && node->getRange(start, end);
        root->trackSpanChanged(track, ranged, start, end);
    }
}

void MRootUpdater::announceRootChange(MRoot* root) {
    const MDataNode* node = root->getNode();
    if (!node || (!hasRange(node) && !node->hasChanges())) return;
    if (node->getChangeFlags() & MDataNode::contentsChanged) root->numberTracks();
    MEditContext::updateContextsOf(root, root, 1);
    root->changed(1);
}

void MRootUpdater::finish(MRoot* root, const NodeList& nodes) {
    // The read lock keeps writers on other threads from changing a range while it is emptied.
    FRwLock& treeLock = root->getTreeLock();
    treeLock.lockRead();
    {
        FLockHolder holder(lock);
        for (MDataNode* node : nodes)
            if (!contains(pending, node)) node->changeDone();
    }
    treeLock.unlockRead();
}

// A node collected on another thread while the flag is read comes at the next step, as one
// collected just after the copy below would.
void MRootUpdater::idleStep(MRoot* root, FMessage* message) {
    if (!anyPending.load(std::memory_order_acquire)) {
        root->followContentEnd();
        return;
    }
    NodeList copy;
    {
        FLockHolder holder(lock);
        copy = pending;
    }
    for (std::size_t at = 0; at < copy.size(); ++at) {
        for (int index = 0; MEvent* referrer = copy[at]->getReferrerAt(index); ++index) {
            if (!referrer->isInTree()) continue;
            if (referrer != root) referrer->handleMessage(message);
            MListNode* parent = referrer->getParent();
            if (parent && hasRange(parent) && !contains(copy, parent)) copy.push_back(parent);
        }
    }
    root->followContentEnd();
}
