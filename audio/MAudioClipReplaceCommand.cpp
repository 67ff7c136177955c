#include "audio/MAudioClipReplaceCommand.h"

#include "audio/MAudioEvent.h"
#include "audio/PAudioClip.h"
#include "collect/FClass.h"
#include "engine/MAccessor.h"
#include "engine/MDataNode.h"

TARVEX_DEFINE_CLASS(MAudioClipReplaceCommand, MCommand, 0)

MAudioClipReplaceCommand::MAudioClipReplaceCommand(MAudioEvent* event, MDataNode* node, PAudioClip* clip)
    : event(event), node(node) {
    if (clip) clip->retain();
    this->clip.reset(clip);
}

MAudioClipReplaceCommand::MAudioClipReplaceCommand(const MAudioClipReplaceCommand& other)
    : MCommand(other), event(other.event), node(other.node), placement(other.placement), placed(other.placed) {
    if (other.clip) other.clip->retain();
    clip.reset(other.clip.get());
}

void MAudioClipReplaceCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes && node) nodes->push_back(node);
    if (events && event) events->push_back(event);
}

void MAudioClipReplaceCommand::doIt() {
    swap();
}

void MAudioClipReplaceCommand::undoIt() {
    swap();
}

// The event and the command trade clips; the placement the clip change may
// have rescaled goes back with the former clip.
void MAudioClipReplaceCommand::swap() {
    if (!event || !clip) return;
    FSharedHolder<MAccessor> accessor;
    if (node) {
        accessor = FSharedHolder<MAccessor>(node->createAccessor(MAccessor::writeMode));
        node->extendRangeByEvent(event, false);
    }
    PAudioClip* former = event->getClip();
    if (former) former->retain();
    const Placement before { event->getOffset(), event->getLength(), event->getStoredSnapPoint() };
    event->setClip(clip.get());
    if (placed) {
        event->setOffset(placement.offset);
        event->setLength(placement.length);
        event->setStoredSnapPoint(placement.snapPoint);
    }
    placement = before;
    placed = true;
    clip.reset(former);
    if (node) node->extendRangeByEvent(event, true);
}
