#include "engine/MTransferTrack.h"

#include "collect/FClass.h"
#include "engine/MContext.h"
#include "engine/MEvent.h"

TARVEX_DEFINE_CLASS(MTransferTrack, CmILink, 0)

MTransferTrack::MTransferTrack(const MContext* context, std::int32_t index)
    : trackClass(context->getEvent() ? context->getEvent()->getClassName() : ""),
      index(index),
      domain(context->getTimeDomain()) {
}

MTransferTrack::MTransferTrack(const MTransferTrack& other)
    : CmILink(other), trackClass(other.trackClass), index(other.index), domain(other.domain) {
    for (const MEvent* event : other.events) events.push_back(static_cast<MEvent*>(event->clone()));
}

MTransferTrack::~MTransferTrack() {
    for (MEvent* event : events) event->release();
}

void MTransferTrack::addEvent(MEvent* event) {
    if (event) events.push_back(event);
}
