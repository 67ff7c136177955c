#include "marker/MMarkerIdCommand.h"

#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MDataNode.h"
#include "marker/MMarkerEvent.h"
#include "marker/MMarkerTrackEvent.h"
#include "marker/PMarkerDevice.h"

TARVEX_DEFINE_CLASS(MMarkerIdCommand, MCommand, 0)

MMarkerIdCommand::MMarkerIdCommand(MMarkerEvent* marker, PMarkerDevice* device, std::int32_t id)
    : marker(marker), device(device), id(id) {
    if (marker) marker->retain();
}

MMarkerIdCommand::MMarkerIdCommand(const MMarkerIdCommand& other)
    : MCommand(other), marker(other.marker), device(other.device), id(other.id) {
    if (marker) marker->retain();
}

MMarkerIdCommand::~MMarkerIdCommand() {
    if (marker) marker->release();
}

MDataNode* MMarkerIdCommand::trackNode() const {
    MMarkerTrackEvent* track = device ? device->getTrack() : nullptr;
    return track ? track->getNode() : nullptr;
}

void MMarkerIdCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (MDataNode* node = trackNode(); node && nodes) nodes->push_back(node);
    if (marker && events) events->push_back(marker);
}

void MMarkerIdCommand::doIt() {
    MDataNode* node = trackNode();
    if (!marker || !node) return;
    FSharedHolder<MAccessor> accessor(node->createAccessor(MAccessor::writeMode));
    const std::int32_t former = marker->getId();
    if (device->isIdFree(id)) {
        marker->setId(id);
        node->extendRangeByEvent(marker, true);
    } else if (!swapWithHolder(former)) {
        setFlag(keepForUndoFlag, false);
        return;
    }
    id = former;
}

bool MMarkerIdCommand::swapWithHolder(std::int32_t former) {
    MMarkerEvent* holder = device->findMarker(id);
    if (!holder || !holder->canRemove()) return false;
    holder->setId(former);
    marker->setId(id);
    MDataNode* node = trackNode();
    node->extendRangeByEvent(holder, true);
    node->extendRangeByEvent(marker, true);
    return true;
}
