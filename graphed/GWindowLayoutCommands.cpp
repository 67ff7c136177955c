#include "graphed/GWindowLayoutCommands.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "graphed/GAction.h"
#include "graphed/GCommandManager.h"
#include "gui/layouts/UWindowManager.h"

TARVEX_DEFINE_CLASS(GWindowLayoutCommands, CmObject, 0)

namespace {

const FInitializer windowLayoutCommandsHook(&GWindowLayoutCommands::startUp, GWindowLayoutCommands::startUpHookName,
                                            GCommandManager::startUpHookName);

// The layout action a message carries; null for any other.
GAction* layoutAction(const FMessage* message) {
    CmObject* object = message->getObjectAttribute(GAction::actionAttribute);
    if (!object || !object->isKindOf("GAction")) return nullptr;
    auto* action = static_cast<GAction*>(object);
    return action->getCategory() == UWindowManager::commandCategory ? action : nullptr;
}

}  // namespace

bool GWindowLayoutCommands::startUp() {
    install(GCommandManager::getGlobal());
    return true;
}

GWindowLayoutCommands* GWindowLayoutCommands::getTarget() {
    static GWindowLayoutCommands target;
    return &target;
}

void GWindowLayoutCommands::install(GCommandManager* table) {
    if (!table) return;
    for (const UWindowManager::Command& command : UWindowManager::getCommands())
        table->addCommand(UWindowManager::commandCategory, command.name, command.key);
    table->addCommandTarget(getTarget());
}

int GWindowLayoutCommands::handleMessage(FMessage* message) {
    const bool submitted = message->isId(GAction::submitMessage);
    if (!submitted && !message->isId(GAction::canPerformMessage)) return 0;
    const GAction* action = layoutAction(message);
    if (!action) return 0;
    if (submitted) UWindowManager::getInstance()->performCommand(action->getName().getChars());
    return 1;
}
