#pragma once

// A drive for tests: the disc of another drive (an image) in a drive with
// speed steps, a current speed and a tray that it only remembers.

#include "platform/cd/CdDrive.h"

class FakeCdDrive : public CdDrive {
public:
    FakeCdDrive(std::unique_ptr<CdDrive> disc, std::vector<int> speeds);

    std::string getVendor() const override { return "Fake"; }
    std::string getModel() const override { return "Drive"; }
    bool hasMedium() override { return !trayOpen && disc && disc->hasMedium(); }
    int getTrackCount() override { return trayOpen || !disc ? 0 : disc->getTrackCount(); }
    bool readTrack(int number, CdTrackInfo& info) override;
    std::vector<int> getSpeeds() override { return speeds; }
    int getCurrentSpeed() override { return currentSpeed; }
    bool setSpeed(int bytesPerSecond) override;
    bool eject() override;
    bool closeTray() override;
    bool isTrayOpen() override { return trayOpen; }
    std::unique_ptr<CdAudioReader> openReader() override;

    int getEjectCount() const { return ejects; }

private:
    std::unique_ptr<CdDrive> disc;
    std::vector<int> speeds;
    int currentSpeed { 0 };
    bool trayOpen { false };
    int ejects { 0 };
};
