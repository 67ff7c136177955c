#include "media/MOriginTimeCommand.h"

#include "collect/FClass.h"
#include "media/PMediaDescriptor.h"

TARVEX_DEFINE_CLASS(MOriginTimeCommand, MCommand, 0)

void MOriginTimeCommand::getAffectedObjects(NodeList* nodes, EventList*) const {
    if (nodes && medium) nodes->push_back(medium);
}

void MOriginTimeCommand::doIt() {
    if (!medium) return;
    const double previous = medium->getOriginTime();
    medium->setOriginTime(time);
    time = previous;
}
