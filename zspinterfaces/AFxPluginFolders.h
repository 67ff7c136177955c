#pragma once

// Where the program's own plug-ins are looked for: the "ZspPlugIns" folder beside the
// program's executable, which holds the plug-ins installed with the program, comes
// before the one in the user's data folder and the shared folder the registry names.

#include <string>

class AFxPluginFolders {
public:
    AFxPluginFolders() = delete;

    // The folder beside the executable, ending in '/'; empty when the executable's path
    // cannot be found.
    static std::string bundled();
    // Another folder in its place (tests, which run beside no program); empty restores it.
    static void setBundled(const std::string& folder);
};
