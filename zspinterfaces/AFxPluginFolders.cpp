#include "zspinterfaces/AFxPluginFolders.h"

#include "zspinterfaces/AFxManager.h"

#include <climits>
#include <mutex>
#include <unistd.h>

namespace {

std::mutex bundledLock;
std::string bundledOverride;

std::string besideProgram() {
    char path[PATH_MAX + 1] {};
    const ssize_t length = readlink("/proc/self/exe", path, PATH_MAX);
    if (length <= 0) return {};
    std::string folder(path, static_cast<std::size_t>(length));
    folder.erase(folder.rfind('/') + 1);
    return folder + AFxManager::pluginFolderName + "/";
}

}  // namespace

std::string AFxPluginFolders::bundled() {
    std::lock_guard<std::mutex> hold(bundledLock);
    return bundledOverride.empty() ? besideProgram() : bundledOverride;
}

void AFxPluginFolders::setBundled(const std::string& folder) {
    std::lock_guard<std::mutex> hold(bundledLock);
    bundledOverride = folder.empty() || folder.back() == '/' ? folder : folder + "/";
}
