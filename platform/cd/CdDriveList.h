#pragma once

// The machine's CD drives, followed by the BIN/CUE images of an image folder
// listed as drives (in name order). The image folder is set by a test, or by
// the environment variable TARVEX_CD_IMAGES for a run without a drive; the
// list is read again on each question, so an image added later appears.

#include "platform/cd/CdDriveProvider.h"

#include <string>
#include <vector>

class CdDriveList : public CdDriveProvider {
public:
    static constexpr const char* imageFolderVariable = "TARVEX_CD_IMAGES";

    int getDriveCount() override { return static_cast<int>(sources().size()); }
    std::unique_ptr<CdDrive> openDrive(int index) override;

    // Device paths and CUE files, in drive order.
    std::vector<std::string> sources() const;
    // Empty for none; without a call, the environment's folder.
    void setImageFolder(const std::string& folder);
    // Off, only the images are listed (tests keep the machine's drives out).
    void setListsDevices(bool on) { listsDevices = on; }

private:
    std::vector<std::string> images() const;

    std::string imageFolder;
    bool imageFolderSet { false };
    bool listsDevices { true };
};
