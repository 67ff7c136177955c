#pragma once

// The user's trash as the freedesktop.org trash layout keeps it: a file moves
// into a trash folder's "files" beside a "<name>.trashinfo" in its "info"
// that says where it came from and when, so the desktop can restore it.
// Files on the home folder's disk go to $XDG_DATA_HOME/Trash; files on other
// disks to that disk's own trash ($topdir/.Trash/$uid or $topdir/.Trash-$uid).

class CmText;

class FTrashCan {
public:
    static constexpr const char* infoExtension = ".trashinfo";
    static constexpr const char* infoHeader = "[Trash Info]";

    FTrashCan() = delete;

    // Moves the entry at the absolute path to the trash; false leaves it where it was.
    static bool trash(const char* fullPath);
    // The trash folder for an entry and the folder its stored path counts
    // from (empty for the home trash, whose paths are absolute); made when missing.
    static bool folderFor(const char* fullPath, CmText& trashFolder, CmText& topFolder);
    // The path as the info file stores it: every byte but letters, digits,
    // '/', '-', '_', '.' and '~' as %XX.
    static void escapePath(const char* path, CmText& escaped);
};
