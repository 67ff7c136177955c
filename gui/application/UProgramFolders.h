#pragma once

// The running program's file and the folders the program keeps its files in.

#include "collect/CmText.h"

#include <memory>

class FNPath;

class UProgramFolders {
public:
    UProgramFolders();
    UProgramFolders(const UProgramFolders&) = delete;
    UProgramFolders& operator=(const UProgramFolders&) = delete;
    ~UProgramFolders();

    // Reads the program's path and looks the special folders up; until then all are empty.
    void find();

    const CmText& getProgramPathText() const { return programPathText; }
    const FNPath* getProgramFile() const { return programFile.get(); }
    const FNPath* getApplicationFolder() const { return applicationFolder.get(); }
    const FNPath* getSystemFolder() const { return systemFolder.get(); }
    const FNPath* getTempFolder() const { return tempFolder.get(); }
    const FNPath* getUserDataFolder() const { return userDataFolder.get(); }

private:
    CmText programPathText;
    std::unique_ptr<FNPath> programFile;
    std::unique_ptr<FNPath> applicationFolder;
    std::unique_ptr<FNPath> systemFolder;
    std::unique_ptr<FNPath> tempFolder;
    std::unique_ptr<FNPath> userDataFolder;
};
