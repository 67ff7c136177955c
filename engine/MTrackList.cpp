#include "engine/MTrackList.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "collect/FStream.h"
#include "engine/MEvent.h"
#include "engine/MTrackListAccessor.h"
#include "engine/MTreeLockScope.h"

#include <vector>

TARVEX_DEFINE_CLASS(MTrackList, MListNode, 0)

namespace {

// The smallest stored object reference: its int32 tag.
constexpr std::int64_t minimumReferenceSize { 4 };

}  // namespace

bool MTrackList::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    if (!MDataNode::writeTo(archive) || !stream->writeInt16(storedVersion) ||
        !stream->writeUInt32(static_cast<std::uint32_t>(getEvents().getCount())))
        return false;
    for (MEvent* event = getEvents().firstEvent(); event; event = MEventList::following(event))
        if (!archive->writeObject(event, false)) break;
    return archive->getError() == 0;
}

bool MTrackList::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::int16_t version = 0;
    std::uint32_t count = 0;
    if (!MDataNode::readFrom(archive) || !stream->readInt16(version) || !stream->readUInt32(count)) return false;
    // Each entry takes bytes: a count the stream cannot hold is damage.
    if (count > stream->remaining() / minimumReferenceSize) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        CmObject* object = archive->readObject("MTrackEvent", false);
        if (archive->getError() != 0) {
            if (object) object->release();
            return false;
        }
        if (!object) continue;
        if (!object->isKindOf("MEvent")) {
            object->release();
            continue;
        }
        getEvents().append(static_cast<MEvent*>(object));
    }
    for (MEvent* event = getEvents().firstEvent(); event; event = MEventList::following(event)) event->setParent(this);
    return archive->getError() == 0;
}

MAccessor* MTrackList::createAccessor(int mode) {
    return new MTrackListAccessor(this, mode);
}

bool MTrackList::onActivate() {
    MDataNode::onActivate();
    FSharedHolder<MAccessor> accessor(createAccessor(MAccessor::readMode));
    for (accessor->first(); !accessor->isDone();) accessor->next()->activate();
    return true;
}

bool MTrackList::onDeactivate() {
    FSharedHolder<MAccessor> accessor(createAccessor(MAccessor::readMode));
    for (accessor->last(); !accessor->isDone();) accessor->previous()->deactivate();
    return true;
}

bool MTrackList::insertEvent(MEvent* event) {
    MTreeLockScope scope(getRoot(), true);
    if (!event || event->getParent()) return false;
    getEvents().append(event);
    adoptInserted(event);
    setChangeFlag(contentsChanged, true);
    return true;
}

bool MTrackList::removeEvent(MEvent* event) {
    MTreeLockScope scope(getRoot(), true);
    setChangeFlag(contentsChanged, true);
    if (!event || event->getParent() != this) return false;
    getEvents().remove(event);
    event->setParent(nullptr);
    return true;
}
