#include "zspinterfaces/AFxFolderScanner.h"

#include "zspinterfaces/AFxWarnings.h"

#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Why another user could have placed code at a path; null when no one could.
const char* untrustedReason(const struct stat& info) {
    if (info.st_uid != geteuid() && info.st_uid != 0) return "it belongs to another user";
    if (info.st_mode & S_IWOTH) return "others may write to it";
    return nullptr;
}

bool endsWithIgnoringCase(const std::string& text, const char* ending) {
    const std::size_t length = std::strlen(ending);
    return text.size() >= length && strcasecmp(text.c_str() + text.size() - length, ending) == 0;
}

}  // namespace

bool AFxFolderScanner::isSkippedFolderName(const std::string& name) {
    return name.size() >= 2 && name.front() == '(' && name.back() == ')';
}

std::string AFxFolderScanner::pluginName(const std::string& fileName) {
    if (!endsWithIgnoringCase(fileName, libraryExtension)) return {};
    std::string name = fileName.substr(0, fileName.size() - std::strlen(libraryExtension));
    if (name.empty() || strcasecmp(name.c_str(), translatorName) == 0 ||
        strcasecmp(name.c_str(), systemFilterName) == 0)
        return {};
    return name;
}

void AFxFolderScanner::scan(const std::string& folder, std::vector<Found>& found) {
    scanFolder(folder, std::string(), found);
}

void AFxFolderScanner::scanFolder(const std::string& folder, const std::string& relative, std::vector<Found>& found) {
    struct stat info { };
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
    if (!entered.insert({ info.st_dev, info.st_ino }).second) return;
    if (const char* reason = untrustedReason(info)) {
        AFxWarnings::report("The plug-in folder " + folder + " is left out: " + reason + ".");
        return;
    }
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) return;
    std::vector<std::string> entries;
    while (const dirent* entry = readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            entries.emplace_back(entry->d_name);
    }
    closedir(listing);
    for (const std::string& entry : entries) takeEntry(folder, relative, entry, found);
}

void AFxFolderScanner::takeEntry(const std::string& folder, const std::string& relative, const std::string& entry,
                                 std::vector<Found>& found) {
    const std::string path = folder + entry;
    struct stat info { };
    if (stat(path.c_str(), &info) != 0) return;
    if (S_ISDIR(info.st_mode)) {
        if (!isSkippedFolderName(entry)) scanFolder(path + "/", relative + entry + "/", found);
        return;
    }
    if (translatorFolder.empty() && S_ISREG(info.st_mode) && untrustedReason(info) == nullptr &&
        strcasecmp(entry.c_str(), (std::string(translatorName) + libraryExtension).c_str()) == 0)
        translatorFolder = folder;
    const std::string name = pluginName(entry);
    if (name.empty() || !S_ISREG(info.st_mode)) return;
    if (const char* reason = untrustedReason(info)) {
        AFxWarnings::report("The plug-in " + path + " is left out: " + reason + ".");
        return;
    }
    found.push_back(Found { path, relative, name, static_cast<std::int64_t>(info.st_size) });
}
