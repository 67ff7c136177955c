#pragma once

// Several tree commands as one undo step: done in order, undone in reverse.

#include "collect/FSharedHolder.h"
#include "graphed/GTreeCommand.h"

#include <vector>

class GTreeMacroCommand : public GTreeCommand {
    TARVEX_CLASS(GTreeMacroCommand)

    // Without a tree (the factory's).
    GTreeMacroCommand() : GTreeMacroCommand(nullptr, nullptr) { }
    GTreeMacroCommand(GTree* tree, GActionProcessorBase* processor) : GTreeCommand(tree, processor) { }

    // Takes over the caller's reference; added before the macro is performed.
    void addCommand(GTreeCommand* command);
    int getCommandCount() const { return static_cast<int>(commands.size()); }

    // A sub-command that cannot be undone leaves the macro; a macro left
    // empty cannot be undone either.
    void doIt() override;
    void undoIt() override;
    void redoIt() override;
    bool affects(const CmObject* object) const override;

private:
    std::vector<FSharedHolder<GTreeCommand>> commands;
};
