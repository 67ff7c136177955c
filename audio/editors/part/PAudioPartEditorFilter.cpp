#include "audio/editors/part/PAudioPartEditorFilter.h"

#include "audio/MAudioPartEvent.h"
#include "engine/MCommand.h"
#include "engine/MDataNode.h"
#include "graphed/GAction.h"

#include <algorithm>

PAudioPartEditorFilter::PAudioPartEditorFilter(MAudioPartEvent* part) : part(part) {
    if (part) part->retain();
}

// The part's own node holds its events: a command on one of them names that node.
bool PAudioPartEditorFilter::accept(GAction* action) {
    if (!action || !part) return false;
    if (auto* command = dynamic_cast<MCommand*>(action->getObjectAttribute(MCommand::commandAttribute))) {
        MCommand::NodeList nodes;
        MCommand::EventList events;
        command->getAffectedObjects(&nodes, &events);
        if (std::find(nodes.begin(), nodes.end(), part->getNode()) != nodes.end()) return true;
        if (std::find(events.begin(), events.end(), part.get()) != events.end()) return true;
    }
    for (int index = 0; index < action->countSubActions(false); ++index)
        if (accept(action->getSubActionAt(index))) return true;
    return false;
}
