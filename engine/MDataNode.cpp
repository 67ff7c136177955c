#include "engine/MDataNode.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MContext.h"
#include "engine/MEvent.h"
#include "engine/MListNode.h"
#include "engine/MMemoryCopyArchive.h"
#include "engine/MRoot.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(MDataNode, GModel, 0)

namespace {

// The message a track event receives when one of its nodes changed.
constexpr int trackUpdateMessage { 1 };

}  // namespace

MDataNode::MDataNode(const MDataNode& other) : GModel(other), root(other.root), domain(other.domain) {
}

void MDataNode::deferChanged(FChangeMessage message) {
    if (!root) {
        GModel::deferChanged(message);
        return;
    }
    if (!root->deferNotify(this)) changeDone();
}

void MDataNode::changeDone() {
    resetRange();
    changeFlags = 0;
}

bool MDataNode::readFrom(FArchive* archive) {
    if (!GModel::readFrom(archive)) return false;
    if (auto* copyArchive = dynamic_cast<MMemoryCopyArchive*>(archive)) return copyArchive->readDomain(domain);
    return domain.readFrom(archive);
}

bool MDataNode::writeTo(FArchive* archive) const {
    if (!GModel::writeTo(archive)) return false;
    if (auto* copyArchive = dynamic_cast<MMemoryCopyArchive*>(archive)) return copyArchive->writeDomain(domain);
    return domain.writeTo(archive);
}

void MDataNode::setName(const char* newName) {
    if (getNameText() == newName) return;
    GModel::setName(newName);
    changeFlags |= nameChanged;
    changed(1);
}

void MDataNode::addReferrer(MEvent* event) {
    referrers.append(event);
}

void MDataNode::removeReferrer(MEvent* event) {
    for (int index = 0; index < referrers.getCount(); ++index) {
        if (referrers.at(index) == event) {
            referrers.removeAtIndex(index);
            return;
        }
    }
}

MEvent* MDataNode::getFirstReferrer() const {
    return referrers.isEmpty() ? nullptr : static_cast<MEvent*>(referrers.at(0));
}

void MDataNode::addUse(MDataNode* from) {
    changeUse(from, 1);
}

void MDataNode::removeUse(MDataNode* from) {
    changeUse(from, -1);
}

void MDataNode::changeUse(MDataNode* from, int sign) {
    const std::int32_t weight = from ? from->useCount : 1;
    useCount += sign * weight;
    changeFlags |= useCountChanged;
    changed(1);
    FSharedHolder<MAccessor> accessor(createAccessor(MAccessor::readMode));
    if (!accessor) return;
    // Below, this node counts with the weight it gained.
    const std::int32_t kept = useCount;
    useCount = weight;
    for (accessor->first(); !accessor->isDone();) {
        MEvent* event = accessor->next();
        if (sign > 0)
            event->addUse(this);
        else
            event->removeUse(this);
    }
    useCount = kept;
}

void MDataNode::extendRange(double start, double end, bool mark) {
    rangeStart = std::min(rangeStart, start);
    rangeEnd = std::max(rangeEnd, end);
    if (mark) changeFlags |= rangeChanged;
}

void MDataNode::extendRangeByEvent(const MEvent* event, bool mark) {
    double start = 0.0;
    double end = 0.0;
    if (event->getExtent(start, end, false)) extendRange(start, end, mark);
}

bool MDataNode::getRange(double& start, double& end) const {
    start = rangeStart;
    end = rangeEnd;
    return rangeStart <= rangeEnd;
}

void MDataNode::resetRange() {
    rangeStart = emptyRangeStart;
    rangeEnd = emptyRangeEnd;
}

void MDataNode::setChangeFlag(std::uint16_t flag, bool on) {
    changeFlags = static_cast<std::uint16_t>(on ? (changeFlags | flag) : (changeFlags & ~flag));
}

void MDataNode::setRoot(MRoot* newRoot) {
    if (newRoot == root) return;
    changeDone();
    root = newRoot;
    if (root && domain.isMusical() && root->getTempoTrack() && root->getSignatureTrack())
        domain.setMusical(root->getTempoTrack(), root->getSignatureTrack());
    FSharedHolder<MAccessor> accessor(createAccessor(MAccessor::unlockedMode));
    if (!accessor) return;
    for (accessor->first(); !accessor->isDone();) accessor->next()->setRoot(root);
}

void MDataNode::notifyOwningTrack() {
    MEvent* first = getFirstReferrer();
    if (first && first->isTrack()) first->update(this, trackUpdateMessage);
}

MEvent* MDataNode::getReferrerAt(int index) const {
    return index >= 0 && index < referrers.getCount() ? static_cast<MEvent*>(referrers.at(index)) : nullptr;
}

MContext* MDataNode::createContext() {
    MEvent* first = getFirstReferrer();
    if (!first) return nullptr;
    if (root && first == root) {
        FSharedHolder<MContext> rootContext(new MContext(root));
        return new MContext(rootContext.get(), first);
    }
    MDataNode* parent = static_cast<MDataNode*>(first->getParent());
    if (!parent) return nullptr;
    FSharedHolder<MContext> parentContext(parent->createContext());
    return parentContext ? new MContext(parentContext.get(), first) : nullptr;
}
