#pragma once

// The file selection a plug-in asks the host for (host opcodes 45 and 46): reads the
// plug-in's selection record, lets the program's file selector choose, and writes the
// chosen paths back. Copies into the plug-in's buffer stop at the size the record gives;
// the host frees only what it allocated itself, once.

#include <cstdint>

class AFxHostServices;
struct ZspFileSelection;

class AFxFileSelection {
public:
    // File types a record may offer; entries beyond are not read.
    static constexpr int fileTypeLimit = 1024;
    // The longest initial folder read from the plug-in.
    static constexpr int folderLimit = 4096;

    AFxFileSelection() = delete;

    // 1 when a selection was made, else 0.
    static std::intptr_t open(ZspFileSelection* selection, AFxHostServices* services);
    // 1 when the record was given.
    static std::intptr_t close(ZspFileSelection* selection);
};
