#include "engine/MNodeDomainCommand.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "engine/MDataNode.h"
#include "engine/MEvent.h"
#include "engine/MTrack.h"

TARVEX_DEFINE_CLASS(MNodeDomainCommand, MCommand, 0)

namespace {

MCommand* makeNodeDomainCommand(MDataNode* node, const TTimeDomain& domain) {
    return new MNodeDomainCommand(node, domain);
}

// Domain conversions of events make this command for their nodes.
const bool makerInstalled = (MEvent::setNodeDomainCommandMaker(&makeNodeDomainCommand), true);

}  // namespace

void MNodeDomainCommand::getAffectedObjects(NodeList* nodes, EventList*) const {
    if (nodes) nodes->push_back(node);
}

void MNodeDomainCommand::doIt() {
    const TTimeDomain old = node->getTimeDomain();
    node->setTimeDomain(domain);
    domain = old;
    node->changed(1);
    tellActiveTracks();
}

void MNodeDomainCommand::tellActiveTracks() {
    for (int index = 0; MEvent* referrer = node->getReferrerAt(index); ++index) {
        MTrack* track = referrer->isTrack() ? referrer->getTrack() : nullptr;
        if (!track || !track->isActive()) continue;
        FSharedHolder<FMessage> message(new FMessage(domainChangedMessage));
        track->handleMessage(message.get());
    }
}
