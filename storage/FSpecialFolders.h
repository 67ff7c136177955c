#pragma once

// The folders the program keeps its files in, after the XDG base directories:
// application and user data in $XDG_DATA_HOME/Velmorant/<application>, the
// read-only system data in the first $XDG_DATA_DIRS entry, and a private
// temporary folder made once per process and removed at its end.

class CmText;

class FSpecialFolders {
public:
    // The numbers paths are built with (FNPath).
    static constexpr int programFolder = 1;
    static constexpr int temporaryFolder = 2;
    static constexpr int applicationFolder = 3;
    static constexpr int systemFolder = 4;
    static constexpr int userDataFolder = 6;

    static constexpr const char* vendorFolder = "Velmorant";
    static constexpr const char* defaultApplicationName = "Tarvex";

    FSpecialFolders() = delete;

    // The application's name, which names its data folder.
    static void setApplicationName(const char* name);
    static const char* getApplicationName();

    // The folder's path without a final '/'; false (text empty) for an unknown
    // number or when the environment names no usable folder. The temporary
    // folder is made (mode 0700) on the first request.
    static bool getFolder(int which, CmText& folder);
    // Only the system folder belongs to the system: the others may be made.
    static bool mayCreate(int which) { return which != systemFolder; }
};
