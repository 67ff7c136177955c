#include "audio/MAudioClipReplaceCommand.h"

#include "audio/MAudioEvent.h"
#include "audio/MEventEdit.h"
#include "audio/PAudioClip.h"
#include "collect/FClass.h"
#include "media/PPool.h"

#include <cmath>
#include <utility>

TARVEX_DEFINE_CLASS(MAudioClipReplaceCommand, MCommand, 0)

MAudioClipReplaceCommand::MAudioClipReplaceCommand(MAudioEvent* event, MDataNode* node, PAudioClip* clip)
    : event(event), node(node) {
    if (clip) clip->retain();
    this->clip.reset(clip);
    if (!event) return;
    offset = event->getOffset();
    length = event->getLength();
    if (!clip) return;
    // The range counts in frames of the new clip, as the event will play it.
    if (const PAudioClip* former = event->getClip()) {
        const double factor = clip->getSampleRate() / former->getSampleRate();
        if (factor != 1.0 && std::isfinite(factor) && factor > 0.0) {
            offset *= factor;
            length *= factor;
        }
    }
    const auto frames = static_cast<double>(clip->getFrameCount());
    if (offset + length <= frames) return;
    if (frames > offset) {
        length = frames - offset;
        return;
    }
    offset = 0.0;
    if (frames < length) length = frames;
}

void MAudioClipReplaceCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes) {
        if (node) nodes->push_back(node);
        if (clip) nodes->push_back(clip.get());
        if (event && event->getClip()) nodes->push_back(event->getClip());
    }
    if (events && event) events->push_back(event);
}

// The event and the command trade clips and ranges.
void MAudioClipReplaceCommand::swap() {
    if (!event) return;
    FSharedHolder<MAccessor> accessor = MEventEdit::open(*this, node);
    if (!accessor) return;
    MEventEdit::widen(node, event, true);
    FSharedHolder<PAudioClip> current(event->getClip());
    if (current) current->retain();
    const double currentOffset = event->getOffset();
    const double currentLength = event->getLength();
    const double currentSnapPoint = event->getStoredSnapPoint();
    if (current) {
        if (clip) clip->setRoot(current->getRoot());
        if (hasFlag(poolModeFlag)) swapInPool(current.get());
    }
    event->setNode(clip.get());
    event->setOffset(offset);
    event->setLength(length);
    if (hasSnapPoint) event->setStoredSnapPoint(snapPoint);
    offset = currentOffset;
    length = currentLength;
    snapPoint = currentSnapPoint;
    hasSnapPoint = true;
    MEventEdit::widen(node, event, true);
    accessor.reset();
    if (current) current->removeUse(node);
    if (clip) clip->addUse(node);
    clip = std::move(current);
    event->invalidateFadeIn();
    event->invalidateFadeOut();
}

// The first do numbers the new clip among the versions of its file and notes
// the former clip's folder; undo takes the new clip out of the pool again,
// and every do puts it into that same folder.
void MAudioClipReplaceCommand::swapInPool(PAudioClip* current) {
    PPool* pool = current->getPool();
    if (!pool) return;
    if (getState() == newState) {
        if (clip) pool->assignVersion(clip.get());
        poolFolder = pool->getFolderOf(current);
    }
    if (getState() == doneState) {
        pool->removeMediaDescriptor(current);
        return;
    }
    if (!clip) return;
    if (PPool* other = clip->getPool()) other->removeMediaDescriptor(clip.get());
    // The pool's entry takes over a reference of its own.
    clip->retain();
    if (!pool->addMediaDescriptor(clip.get(), poolFolder)) clip->release();
}
