#include "engine/MEventDomainCommand.h"

#include "collect/FClass.h"
#include "engine/MEvent.h"

TARVEX_DEFINE_CLASS(MEventDomainCommand, MCommand, 0)

void MEventDomainCommand::getAffectedObjects(NodeList*, EventList* events) const {
    if (events) events->push_back(event);
}

void MEventDomainCommand::doIt() {
    const TTimeDomain old = event->getTimeDomain();
    event->setTimeDomain(domain);
    domain = old;
}
