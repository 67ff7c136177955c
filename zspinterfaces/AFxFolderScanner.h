#pragma once

// Finds the plug-in libraries below a plug-in folder, depth first in the order the file
// system lists each folder. Folders named in parentheses are left out, and so are folders
// and libraries another user could have placed code in (owned by another user than this
// one or the system, or writable by others), with a warning. Each folder is entered at
// most once, however many links lead to it.

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

class AFxFolderScanner {
public:
    static constexpr const char* libraryExtension = ".so";
    // Libraries that share the plug-in folders but are no plug-ins.
    static constexpr const char* translatorName = "ZSPDX";
    static constexpr const char* systemFilterName = "Activemovie";

    struct Found {
        std::string path;
        // Below the scan folder, with a trailing '/'; empty at the top level.
        std::string folder;
        // The file name without its extension.
        std::string name;
        std::int64_t fileSize { 0 };
    };

    // Appends the libraries below a folder (ending in '/'); nothing for a missing folder.
    void scan(const std::string& folder, std::vector<Found>& found);

    static bool isSkippedFolderName(const std::string& name);
    // The name without extension of a plug-in library file; empty for other files.
    static std::string pluginName(const std::string& fileName);
    // The first folder (ending in '/') the translator library was seen in; empty if none.
    const std::string& getTranslatorFolder() const { return translatorFolder; }

private:
    using Identity = std::pair<std::uint64_t, std::uint64_t>;  // device, inode

    void scanFolder(const std::string& folder, const std::string& relative, std::vector<Found>& found);
    void takeEntry(const std::string& folder, const std::string& relative, const std::string& entry,
                   std::vector<Found>& found);

    std::set<Identity> entered;
    std::string translatorFolder;
};
