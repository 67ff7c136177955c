#pragma once

// Drives for the grabber tests: a disc image, or a fake drive with speed steps
// and a tray around an image (or around no disc at all).

#include "platform/cd/CdDriveProvider.h"
#include "platform/cd/CdioDrive.h"
#include "platform/cd/FakeCdDrive.h"

#include <string>
#include <vector>

namespace audiocdtest {

class TestDrives : public CdDriveProvider {
public:
    // An empty CUE path: a fake drive without a disc. Without speeds: the image itself.
    TestDrives(std::string cue, std::vector<int> speeds) : cue(std::move(cue)), speeds(std::move(speeds)) { }

    int getDriveCount() override { return 1; }
    std::unique_ptr<CdDrive> openDrive(int index) override {
        if (index != 0) return nullptr;
        std::unique_ptr<CdDrive> disc;
        if (!cue.empty()) disc = CdioDrive::open(cue);
        if (speeds.empty()) return disc;
        return std::make_unique<FakeCdDrive>(std::move(disc), speeds);
    }

private:
    std::string cue;
    std::vector<int> speeds;
};

inline std::vector<int> fakeSpeeds() {
    return { CdDrive::singleSpeedBytes, 2 * CdDrive::singleSpeedBytes, 8 * CdDrive::singleSpeedBytes,
             24 * CdDrive::singleSpeedBytes };
}

}  // namespace audiocdtest
