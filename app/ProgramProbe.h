#pragma once

// The test build's probe: when the environment names a socket (TARVEX_PROBE_SOCKET), the
// running program answers there what its windows show, so that the tests that drive it
// ask instead of reading colours off the screen (win::ProbeChannel). Questions, a line
// each:
//   "windows"     the native windows (win::WindowSystem::describeWindows) and then the
//                 framework's (UWindowReport::describeWindows)
//   "views <id>"  the views of the framework window of that native handle
//   "menu"        the menu a menu loop tracks, with its submenus (empty when none shows)
//   "menubar <id>" the menu bar of the native window of that handle, with its submenus
// Every answer ends with the line "end".

#include "platform/win/ProbeChannel.h"

#include <string>

class ProgramProbe {
public:
    static constexpr const char* socketVariable { "TARVEX_PROBE_SOCKET" };

    // Listens when the environment names a socket; says on stderr when it cannot.
    explicit ProgramProbe(win::WindowSystem& system);

    static std::string answer(win::WindowSystem& system, const std::string& question);

private:
    win::ProbeChannel channel;
};
