#pragma once

// Visits every entry below a set of start folders, folder after folder
// (breadth first): the media search and the file finder walk with it.
//
// Symbolic links are answered but never followed, a folder is entered at most
// once (a bind mount cannot make a loop), and the mount points of the kernel's
// virtual file systems (/proc, /sys, /dev, /run...) are answered but not entered.

#include "collect/CmQueue.h"

#include <cstdint>
#include <set>
#include <utility>

class FNFileIterator;
class FNPath;

class FFolderWalker {
public:
    // Takes over the caller's reference to the start folder; without one the
    // walk starts at the fixed drives (fixedDrives).
    explicit FFolderWalker(FNPath* startFolder = nullptr);
    FFolderWalker(const FFolderWalker&) = delete;
    FFolderWalker& operator=(const FFolderWalker&) = delete;
    ~FFolderWalker();

    // Starts the walk again from copies of the start folders.
    void restart();
    // The next entry of the walk (one path refilled by the listing: callers
    // copy it to keep it), or null when everything has been visited.
    FNPath* next();

    const CmQueue& getStartFolders() const { return startFolders; }

    // Folder paths of the mount points of this machine's local, non-removable
    // disks, one per disk, then the home folder unless it lies on one of them.
    static void fixedDrives(CmQueue& folders, const char* mountInfoPath = "/proc/self/mountinfo");

private:
    using FolderIdentity = std::pair<std::uint64_t, std::uint64_t>;  // device, inode

    bool shouldEnter(const FNPath* entry);
    void closeCurrent();

    FNFileIterator* iterator { nullptr };
    FNPath* folder { nullptr };
    std::uint64_t folderDevice { 0 };
    long folderFileSystem { 0 };
    CmQueue queue;
    CmQueue startFolders;
    std::set<FolderIdentity> entered;
};
