#include "marker/MMarkerDomainCommand.h"

#include "collect/FClass.h"
#include "engine/MDataNode.h"
#include "engine/MEvent.h"

TARVEX_DEFINE_CLASS(MMarkerDomainCommand, MCommand, 0)

MMarkerDomainCommand::MMarkerDomainCommand(MEvent* event, MDataNode* node, const TTimeDomain& domain)
    : event(event), node(node), domain(domain) {
    if (event) event->retain();
    if (node) node->retain();
}

MMarkerDomainCommand::MMarkerDomainCommand(const MMarkerDomainCommand& other)
    : MCommand(other), event(other.event), node(other.node), domain(other.domain) {
    if (event) event->retain();
    if (node) node->retain();
}

MMarkerDomainCommand::~MMarkerDomainCommand() {
    if (event) event->release();
    if (node) node->release();
}

void MMarkerDomainCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (node && nodes) nodes->push_back(node);
    if (event && events) events->push_back(event);
}

void MMarkerDomainCommand::doIt() {
    const TTimeDomain previous = event ? event->getTimeDomain() : node ? node->getTimeDomain() : domain;
    if (event)
        event->setTimeDomain(domain);
    else if (node)
        node->setTimeDomain(domain);
    domain = previous;
}
