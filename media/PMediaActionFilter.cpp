#include "media/PMediaActionFilter.h"

#include "collect/FMessage.h"
#include "engine/MCommand.h"
#include "engine/MEvent.h"
#include "engine/MMacroCommand.h"
#include "graphed/GAction.h"
#include "graphed/GTreeCommand.h"
#include "media/PMediaDescriptor.h"

#include <algorithm>

PMediaActionFilter::~PMediaActionFilter() {
    for (MCommand* part : taken) part->release();
}

bool PMediaActionFilter::accept(GAction* action) {
    if (action == nullptr) return false;
    auto* command = dynamic_cast<MCommand*>(action->getObjectAttribute(MCommand::commandAttribute));
    if (command == nullptr) return treeCommandAffectsMedia(action->getObjectAttribute(GTreeCommand::commandAttribute));
    auto* macro = dynamic_cast<MMacroCommand*>(command);
    if (macro == nullptr || macro->getCount() <= 1) return commandAffectsMedia(command);
    return emptiesMacro(macro);
}

// Takes out the parts that change a medium, then those that change an event
// playing one; the macro goes only when no part is left.
bool PMediaActionFilter::emptiesMacro(MMacroCommand* macro) {
    for (PMediaDescriptor* medium : media) {
        macro->forEachCommandAffecting(medium, nullptr, &taken);
        if (macro->isEmpty()) return true;
    }
    MCommand::NodeList nodes;
    MCommand::EventList events;
    macro->getAffectedObjects(&nodes, &events);
    for (MEvent* event : events) {
        if (event == nullptr || !isOneOfTheMedia(event->getNode())) continue;
        macro->forEachCommandAffecting(nullptr, event, &taken);
        if (macro->isEmpty()) return true;
    }
    return false;
}

bool PMediaActionFilter::treeCommandAffectsMedia(CmObject* treeCommand) const {
    if (treeCommand == nullptr) return false;
    for (PMediaDescriptor* medium : media) {
        FMessage test(GTreeCommand::testAffectedMessage);
        test.addObjectAttribute(GTreeCommand::objectAttribute, medium, false);
        if (treeCommand->handleMessage(&test) == 1) return true;
    }
    return false;
}

bool PMediaActionFilter::commandAffectsMedia(const MCommand* command) const {
    if (command == nullptr) return false;
    MCommand::NodeList nodes;
    MCommand::EventList events;
    command->getAffectedObjects(&nodes, &events);
    if (std::any_of(nodes.begin(), nodes.end(), [this](const MDataNode* node) { return isOneOfTheMedia(node); }))
        return true;
    return std::any_of(events.begin(), events.end(),
                       [this](const MEvent* event) { return event && isOneOfTheMedia(event->getNode()); });
}

bool PMediaActionFilter::isOneOfTheMedia(const CmObject* object) const {
    return object != nullptr && std::find(media.begin(), media.end(), object) != media.end();
}
