#include "zspinterfaces/AFxPluginFolders.h"

#include "zspinterfaces/AFxManager.h"

#include <climits>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mutex bundledLock;
std::string bundledOverride;

// The executable's folder, ending in '/'.
std::string executableFolder() {
    char path[PATH_MAX + 1] {};
    const ssize_t length = readlink("/proc/self/exe", path, PATH_MAX);
    if (length <= 0) return {};
    std::string folder(path, static_cast<std::size_t>(length));
    folder.erase(folder.rfind('/') + 1);
    return folder;
}

bool exists(const std::string& path) {
    struct stat status { };
    return ::stat(path.c_str(), &status) == 0;
}

}  // namespace

std::string AFxPluginFolders::bundled() {
    std::lock_guard<std::mutex> hold(bundledLock);
    if (!bundledOverride.empty()) return bundledOverride;
    const std::string folder = programFile(AFxManager::pluginFolderName);
    return folder.empty() ? folder : folder + "/";
}

void AFxPluginFolders::setBundled(const std::string& folder) {
    std::lock_guard<std::mutex> hold(bundledLock);
    bundledOverride = folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

std::string AFxPluginFolders::programFile(const std::string& name) {
    const std::string folder = executableFolder();
    return folder.empty() ? folder : programFile(folder, name);
}

std::string AFxPluginFolders::programFile(const std::string& executableFolder, const std::string& name) {
    std::string folder = executableFolder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    const std::string beside = folder + name;
    if (exists(beside)) return beside;
    const std::string installed = folder + "../" + installedFolder + "/" + name;
    return exists(installed) ? installed : beside;
}
