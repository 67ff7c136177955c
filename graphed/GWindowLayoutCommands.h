#pragma once

// The window layouts' commands in the command table: the category "Window
// Layout" with the window manager's commands and their default keys, and a
// command target that hands the submitted actions of that category to the
// window manager.

#include "collect/CmObject.h"

class GCommandManager;

class GWindowLayoutCommands : public CmObject {
    TARVEX_CLASS(GWindowLayoutCommands)

    static constexpr const char* startUpHookName { "GWindowLayoutCommands" };

    GWindowLayoutCommands() = default;
    GWindowLayoutCommands(const GWindowLayoutCommands&) = delete;
    GWindowLayoutCommands& operator=(const GWindowLayoutCommands&) = delete;

    // The start-up hook: installs the commands in the program's table.
    static bool startUp();
    // Registers the commands in the table and adds the one target to it.
    static void install(GCommandManager* table);
    // The target of the run.
    static GWindowLayoutCommands* getTarget();

    CmObject* clone() const override { return nullptr; }
    // A submitted "Window Layout" action is performed by the window manager
    // (answered 1); a query about one is answered 1.
    int handleMessage(FMessage* message) override;
};
