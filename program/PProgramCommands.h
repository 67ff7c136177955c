#pragma once

// The program's fixed commands with their default keys, in the order they
// enter the command table.

#include "graphed/GCommandManager.h"

class PProgramCommands {
public:
    static const GCommandManager::Entry* getTable();
    static int getCount();
    // Adds the table to the program's command table.
    static void install(GCommandManager* table);
};
