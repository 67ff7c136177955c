#pragma once

// A shut-down hook: a function a module runs once when the application shuts
// down, declared as a static object that appends itself to the shut-down list.

#include "collect/CmObject.h"

class FTerminator : public CmObject {
    TARVEX_CLASS(FTerminator)

    using Function = bool (*)();

    FTerminator(Function function, const char* name);
    FTerminator(const FTerminator&) = delete;
    FTerminator& operator=(const FTerminator&) = delete;

    // Runs every listed hook in registration order, whatever their results,
    // and answers the last one's (true when none is listed). The list is run
    // once: later runs find it empty.
    static bool runTerminators();

    const char* getName() const { return name; }

private:
    const char* name { nullptr };
    Function function { nullptr };
};
