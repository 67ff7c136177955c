#include "graphed/GTreeMacroCommand.h"

#include "collect/FClass.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(GTreeMacroCommand, GTreeCommand, 0)

void GTreeMacroCommand::addCommand(GTreeCommand* command) {
    if (command) commands.emplace_back(command);
}

void GTreeMacroCommand::doIt() {
    for (const auto& command : commands) command->doIt();
    std::erase_if(commands, [](const FSharedHolder<GTreeCommand>& command) { return !command->isUndoable(); });
    for (const auto& command : commands) command->setState(done);
    if (commands.empty()) setUndoable(false);
}

void GTreeMacroCommand::undoIt() {
    for (auto command = commands.rbegin(); command != commands.rend(); ++command) {
        (*command)->undoIt();
        (*command)->setState(undone);
    }
}

void GTreeMacroCommand::redoIt() {
    for (const auto& command : commands) {
        command->redoIt();
        command->setState(done);
    }
}

bool GTreeMacroCommand::affects(const CmObject* object) const {
    return std::any_of(commands.begin(), commands.end(),
                       [object](const auto& command) { return command->affects(object); });
}
