#include "storage/FSpecialFolders.h"

#include "collect/CmText.h"

#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* dataHomeFallback = "/.local/share";
constexpr const char* dataDirsFallback = "/usr/local/share";
constexpr const char* temporaryFallback = "/tmp";
constexpr int openFolderLimit = 16;

CmText applicationName(FSpecialFolders::defaultApplicationName);

// Only absolute folders count, as the XDG rules say.
bool absolute(const char* text) {
    return text != nullptr && text[0] == '/';
}

// $XDG_DATA_HOME, else $HOME/.local/share.
bool dataHome(CmText& folder) {
    if (const char* value = std::getenv("XDG_DATA_HOME"); absolute(value)) {
        folder = value;
        return true;
    }
    const char* home = std::getenv("HOME");
    if (!absolute(home)) return false;
    folder = home;
    folder.append(dataHomeFallback);
    return true;
}

// The first absolute entry of $XDG_DATA_DIRS, else /usr/local/share.
void systemData(CmText& folder) {
    folder = dataDirsFallback;
    const char* value = std::getenv("XDG_DATA_DIRS");
    if (value == nullptr) return;
    for (const char* entry = value; *entry != '\0';) {
        const char* colon = std::strchr(entry, ':');
        const int length = colon ? static_cast<int>(colon - entry) : static_cast<int>(std::strlen(entry));
        if (length > 0 && entry[0] == '/') {
            folder.assign(entry, length);
            return;
        }
        if (colon == nullptr) break;
        entry = colon + 1;
    }
}

void removeTrailingSlashes(CmText& folder) {
    while (folder.getLength() > 1 && folder.getChars()[folder.getLength() - 1] == '/')
        folder.erase(folder.getLength() - 1);
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    ::remove(path);
    return 0;
}

// The process's own temporary folder; removed with its contents when the
// process that made it ends normally (never by a child it forked).
class TemporaryFolder {
public:
    ~TemporaryFolder() {
        if (!path.isEmpty() && owner == getpid())
            nftw(path.getChars(), removeEntry, openFolderLimit, FTW_DEPTH | FTW_PHYS);
    }

    bool get(CmText& folder) {
        std::lock_guard<std::mutex> hold(lock);
        if (path.isEmpty()) make();
        folder = path;
        return !path.isEmpty();
    }

private:
    void make() {
        const char* base = std::getenv("TMPDIR");
        CmText pattern(absolute(base) ? base : temporaryFallback);
        removeTrailingSlashes(pattern);
        pattern.append("/");
        pattern.append(FSpecialFolders::vendorFolder);
        pattern.append("-");
        pattern.appendCopy(applicationName);
        pattern.append("-XXXXXX");
        std::string made(pattern.getChars());
        if (mkdtemp(made.data()) == nullptr) return;
        path = made.c_str();
        owner = getpid();
    }

    std::mutex lock;
    CmText path;
    pid_t owner { 0 };
};

TemporaryFolder temporary;

}  // namespace

void FSpecialFolders::setApplicationName(const char* name) {
    if (name != nullptr && name[0] != '\0' && std::strchr(name, '/') == nullptr) applicationName = name;
}

const char* FSpecialFolders::getApplicationName() {
    return applicationName.getChars();
}

bool FSpecialFolders::getFolder(int which, CmText& folder) {
    folder = "";
    switch (which) {
    case programFolder:
    case applicationFolder:
    case userDataFolder:
        if (!dataHome(folder)) return false;
        removeTrailingSlashes(folder);
        folder.append("/");
        folder.append(vendorFolder);
        folder.append("/");
        folder.appendCopy(applicationName);
        return true;
    case temporaryFolder: return temporary.get(folder);
    case systemFolder:
        systemData(folder);
        removeTrailingSlashes(folder);
        folder.append("/");
        folder.append(vendorFolder);
        return true;
    default: return false;
    }
}
