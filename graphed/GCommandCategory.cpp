#include "graphed/GCommandCategory.h"

#include "collect/FClass.h"
#include "graphed/GCommand.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(GCommandCategory, CmObject, 0)

GCommandCategory::~GCommandCategory() = default;

void GCommandCategory::addCommand(GCommand* command) {
    if (command) commands.emplace_back(command);
}

bool GCommandCategory::removeCommand(const GCommand* command) {
    const auto at =
        std::find_if(commands.begin(), commands.end(), [command](const auto& held) { return held.get() == command; });
    if (at == commands.end()) return false;
    commands.erase(at);
    return true;
}

GCommand* GCommandCategory::getCommandAt(int index) const {
    return index >= 0 && index < getCommandCount() ? commands[static_cast<std::size_t>(index)].get() : nullptr;
}

GCommand* GCommandCategory::findCommand(const char* commandName) const {
    const CmText wanted(commandName);
    for (const auto& command : commands)
        if (command->getName().compare(wanted) == 0) return command.get();
    return nullptr;
}
