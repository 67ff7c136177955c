#include "midi/editors/PMidiPartFilter.h"

#include "engine/MCommand.h"
#include "graphed/GAction.h"
#include "midi/MMidiPartEvent.h"

#include <algorithm>

PMidiPartFilter::PMidiPartFilter(MMidiPartEvent* part) : part(part) {
    if (part) part->retain();
}

bool PMidiPartFilter::accept(GAction* action) {
    if (!action || !part) return false;
    if (auto* command = dynamic_cast<MCommand*>(action->getObjectAttribute(MCommand::commandAttribute))) {
        MCommand::NodeList nodes;
        command->getAffectedObjects(&nodes, nullptr);
        if (std::find(nodes.begin(), nodes.end(), part->getNode()) != nodes.end()) return true;
    }
    for (int index = 0; index < action->countSubActions(false); ++index)
        if (accept(action->getSubActionAt(index))) return true;
    return false;
}
