#include "media/PPoolActionFilter.h"

#include "collect/CmLinkedList.h"
#include "engine/MCommand.h"
#include "engine/MEvent.h"
#include "graphed/GAction.h"
#include "graphed/GTreeCommand.h"
#include "media/PMediaDescriptor.h"

#include <algorithm>

namespace {

bool isMediumOf(const CmObject* object, const PPool* pool) {
    const auto* medium = dynamic_cast<const PMediaDescriptor*>(object);
    return medium != nullptr && medium->getPool() == pool;
}

}  // namespace

bool PPoolActionFilter::accept(GAction* action) {
    if (action == nullptr) return false;
    if (acceptsPart(action)) return true;
    CmLinkedList parts;
    action->collectSubActions(parts);
    for (int i = 0; i < parts.getCount(); ++i)
        if (acceptsPart(static_cast<GAction*>(parts.at(i)))) return true;
    return false;
}

bool PPoolActionFilter::acceptsPart(GAction* action) const {
    CmObject* command = action->getObjectAttribute(MCommand::commandAttribute);
    if (command != nullptr && action->getObjectAttribute(GTreeCommand::commandAttribute) != nullptr) return true;
    return affectsPool(command);
}

bool PPoolActionFilter::affectsPool(CmObject* object) const {
    auto* command = dynamic_cast<MCommand*>(object);
    if (command == nullptr) return false;
    MCommand::NodeList nodes;
    MCommand::EventList events;
    command->getAffectedObjects(&nodes, &events);
    if (std::any_of(nodes.begin(), nodes.end(), [this](const MDataNode* node) { return isMediumOf(node, pool); }))
        return true;
    return std::any_of(events.begin(), events.end(),
                       [this](const MEvent* event) { return event && isMediumOf(event->getNode(), pool); });
}
