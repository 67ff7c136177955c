#pragma once

// Where the program's own plug-ins are looked for: the "ZspPlugIns" folder that came with
// the program comes before the one in the user's data folder and the shared folder the
// registry names. In a build it lies beside the executable; installed, the program is in
// <prefix>/bin and its plug-ins and probe in <prefix>/lib/tarvex.

#include <string>

class AFxPluginFolders {
public:
    AFxPluginFolders() = delete;

    // The folder beside the executable, ending in '/'; empty when the executable's path
    // cannot be found.
    static std::string bundled();
    // Another folder in its place (tests, which run beside no program); empty restores it.
    static void setBundled(const std::string& folder);
    // The file or folder that came with the program: beside the executable when it is there,
    // else in the installed layout's library folder; empty when the executable is not known.
    static std::string programFile(const std::string& name);
    // The same for an executable in the folder given.
    static std::string programFile(const std::string& executableFolder, const std::string& name);
    // Below the executable's folder's parent.
    static constexpr const char* installedFolder = "lib/tarvex";
};
