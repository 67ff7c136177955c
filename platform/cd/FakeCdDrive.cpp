#include "platform/cd/FakeCdDrive.h"

#include "platform/cd/CdAudioReader.h"

#include <algorithm>

FakeCdDrive::FakeCdDrive(std::unique_ptr<CdDrive> disc, std::vector<int> speeds)
    : disc(std::move(disc)), speeds(std::move(speeds)) {
    if (!this->speeds.empty()) currentSpeed = this->speeds.back();
}

bool FakeCdDrive::readTrack(int number, CdTrackInfo& info) {
    return !trayOpen && disc && disc->readTrack(number, info);
}

bool FakeCdDrive::setSpeed(int bytesPerSecond) {
    if (std::find(speeds.begin(), speeds.end(), bytesPerSecond) == speeds.end()) return false;
    currentSpeed = bytesPerSecond;
    return true;
}

bool FakeCdDrive::eject() {
    trayOpen = true;
    ++ejects;
    return true;
}

bool FakeCdDrive::closeTray() {
    trayOpen = false;
    return true;
}

std::unique_ptr<CdAudioReader> FakeCdDrive::openReader() {
    return trayOpen || !disc ? nullptr : disc->openReader();
}
