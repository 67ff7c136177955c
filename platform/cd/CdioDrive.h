#pragma once

// A CD drive, or a BIN/CUE image read as one, through libcdio; audio is read
// through libcdio's paranoia. An image has no speed control and no tray.

#include "platform/cd/CdDrive.h"

struct _CdIo;

class CdioDrive : public CdDrive {
public:
    // Null when the source (a device path or a CUE file) cannot be opened.
    static std::unique_ptr<CdioDrive> open(const std::string& source);
    ~CdioDrive() override;
    CdioDrive(const CdioDrive&) = delete;
    CdioDrive& operator=(const CdioDrive&) = delete;

    std::string getVendor() const override { return vendor; }
    std::string getModel() const override { return model; }
    bool hasMedium() override;
    int getTrackCount() override;
    bool readTrack(int number, CdTrackInfo& info) override;
    std::vector<int> getSpeeds() override;
    int getCurrentSpeed() override { return currentSpeed; }
    bool setSpeed(int bytesPerSecond) override;
    bool eject() override;
    bool closeTray() override;
    bool isTrayOpen() override;
    std::unique_ptr<CdAudioReader> openReader() override;

    bool isImage() const { return image; }
    // The usual speed steps of drives (in multiples of single speed).
    static constexpr int speedSteps[] = { 1, 2, 4, 8, 10, 12, 16, 20, 24, 32, 40, 48, 52 };

private:
    CdioDrive(_CdIo* handle, const std::string& source, bool image);
    int readMaximumSpeed();

    _CdIo* handle { nullptr };
    std::string source;
    std::string vendor;
    std::string model;
    bool image { false };
    int maximumSpeed { 0 };
    int currentSpeed { 0 };
};
