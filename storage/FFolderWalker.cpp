#include "storage/FFolderWalker.h"

#include "storage/FNFileIterator.h"
#include "storage/FNPath.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <linux/magic.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <vector>

namespace {

// The kernel's own file systems: their folders hold no user files, and some
// (/proc) are endless to walk.
bool isVirtualFileSystem(long type) {
    switch (static_cast<unsigned long>(type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case TMPFS_MAGIC:  // also /dev (devtmpfs) and /run
    case RAMFS_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case SELINUX_MAGIC:
    case BPF_FS_MAGIC:
    case PSTOREFS_MAGIC:
    case 0x19800202:  // mqueue
    case HUGETLBFS_MAGIC:
    case BINFMTFS_MAGIC:
    case EFIVARFS_MAGIC:
    case AUTOFS_SUPER_MAGIC:
    case NSFS_MAGIC:
    case 0x62656570:  // configfs
    case 0x65735543:  // fusectl
        return true;
    default: return false;
    }
}

// File systems of disks that are not fixed: optical media and read-only images.
bool isMediaFileSystem(const std::string& type) {
    return type == "iso9660" || type == "udf" || type == "squashfs";
}

// Mount points escape blanks, tabs, line ends and backslashes as three octal digits.
std::string unescapeMountField(const std::string& field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string digits = field.substr(i + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string::npos) {
                text += static_cast<char>(std::strtol(digits.c_str(), nullptr, 8));
                i += 3;
                continue;
            }
        }
        text += field[i];
    }
    return text;
}

// A disk the system marks removable; a partition asks its disk.
bool isRemovable(const std::string& device) {
    for (const char* place : { "/removable", "/../removable" }) {
        std::ifstream flag("/sys/dev/block/" + device + place);
        char value = 0;
        if (flag >> value) return value == '1';
    }
    return false;
}

struct Mount {
    std::string device;  // major:minor
    std::string root;
    std::string mountPoint;
    std::string type;
    std::string source;
};

bool parseMountLine(const std::string& line, Mount& mount) {
    const std::size_t separator = line.find(" - ");
    if (separator == std::string::npos) return false;
    std::istringstream head(line.substr(0, separator));
    std::istringstream tail(line.substr(separator + 3));
    std::string id;
    std::string parent;
    if (!(head >> id >> parent >> mount.device >> mount.root >> mount.mountPoint)) return false;
    if (!(tail >> mount.type >> mount.source)) return false;
    mount.root = unescapeMountField(mount.root);
    mount.mountPoint = unescapeMountField(mount.mountPoint);
    return true;
}

std::uint64_t deviceNumber(const std::string& majorMinor) {
    const std::size_t colon = majorMinor.find(':');
    if (colon == std::string::npos) return 0;
    return makedev(std::strtoul(majorMinor.c_str(), nullptr, 10),
                   std::strtoul(majorMinor.c_str() + colon + 1, nullptr, 10));
}

}  // namespace

FFolderWalker::FFolderWalker(FNPath* startFolder) {
    queue.setOwnership(CmContainer::Ownership::owns);
    startFolders.setOwnership(CmContainer::Ownership::owns);
    if (startFolder != nullptr)
        startFolders.put(startFolder);
    else
        fixedDrives(startFolders);
    restart();
}

FFolderWalker::~FFolderWalker() {
    closeCurrent();
}

void FFolderWalker::closeCurrent() {
    if (iterator != nullptr) iterator->release();
    if (folder != nullptr) folder->release();
    iterator = nullptr;
    folder = nullptr;
}

void FFolderWalker::restart() {
    queue.removeAll();
    closeCurrent();
    entered.clear();
    for (int i = 0; i < startFolders.getCount(); ++i) queue.put(startFolders.at(i)->clone());
}

FNPath* FFolderWalker::next() {
    for (;;) {
        if (iterator == nullptr) {
            folder = static_cast<FNPath*>(queue.get());
            if (folder == nullptr) return nullptr;
            struct stat status { };
            struct statfs fileSystem { };
            const CmText path = folder->fullPath();
            if (stat(path.getChars(), &status) != 0 || !S_ISDIR(status.st_mode) ||
                !entered.insert({ status.st_dev, status.st_ino }).second) {
                closeCurrent();
                continue;
            }
            folderDevice = status.st_dev;
            folderFileSystem = statfs(path.getChars(), &fileSystem) == 0 ? static_cast<long>(fileSystem.f_type) : 0;
            iterator = new FNFileIterator(folder, 0);
        }
        FNPath* entry = iterator->next();
        if (entry == nullptr) {
            closeCurrent();
            continue;
        }
        if (entry->isFolder() && shouldEnter(entry)) queue.put(entry->clone());
        return entry;
    }
}

// A folder on another file system is a mount point: entered unless the file
// system is one of the kernel's.
bool FFolderWalker::shouldEnter(const FNPath* entry) {
    struct stat status { };
    const CmText path = entry->fullPath();
    if (lstat(path.getChars(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
    if (entered.count({ status.st_dev, status.st_ino }) != 0) return false;
    if (status.st_dev == folderDevice) return true;
    struct statfs fileSystem { };
    if (statfs(path.getChars(), &fileSystem) != 0) return false;
    return static_cast<long>(fileSystem.f_type) == folderFileSystem ||
           !isVirtualFileSystem(static_cast<long>(fileSystem.f_type));
}

void FFolderWalker::fixedDrives(CmQueue& folders, const char* mountInfoPath) {
    std::ifstream mountInfo(mountInfoPath);
    std::vector<std::string> devices;
    std::string line;
    while (std::getline(mountInfo, line)) {
        Mount mount;
        if (!parseMountLine(line, mount) || mount.root != "/" || mount.source.rfind("/dev/", 0) != 0) continue;
        if (isMediaFileSystem(mount.type) || isRemovable(mount.device)) continue;
        bool known = false;
        for (const std::string& device : devices) known = known || device == mount.device;
        if (known) continue;
        devices.push_back(mount.device);
        folders.put(new FNPath(mount.mountPoint.c_str(), FNPath::folderKind));
    }
    const char* home = std::getenv("HOME");
    struct stat status { };
    if (home == nullptr || home[0] != '/' || stat(home, &status) != 0 || !S_ISDIR(status.st_mode)) return;
    for (const std::string& device : devices)
        if (deviceNumber(device) == status.st_dev) return;
    folders.put(new FNPath(home, FNPath::folderKind));
}
