#pragma once

// One CD drive as the program sees it: its name, the disc's table of contents,
// read speeds, the tray, and readers of the audio sectors. A disc image opened
// as a drive answers the same questions; what an image cannot do (speed, tray)
// it refuses.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CdAudioReader;

// One track of the table of contents. Addresses and lengths are CD sectors
// (1/75 s, 2352 bytes of audio).
struct CdTrackInfo {
    std::int32_t start { 0 };
    std::int32_t length { 0 };
    bool audio { true };
};

class CdDrive {
public:
    static constexpr int sectorsPerSecond = 75;
    static constexpr int bytesPerSector = 2352;
    static constexpr int framesPerSector = 588;
    // The speed of a single-speed drive: 44100 stereo 16-bit frames a second.
    static constexpr int singleSpeedBytes = sectorsPerSecond * bytesPerSector;

    virtual ~CdDrive() = default;

    virtual std::string getVendor() const = 0;
    virtual std::string getModel() const = 0;

    // A disc is in the drive and its table of contents could be read.
    virtual bool hasMedium() = 0;
    // The tracks of the disc; 0 without one.
    virtual int getTrackCount() = 0;
    // Track numbers start at 1; false for a number the disc does not have.
    virtual bool readTrack(int number, CdTrackInfo& info) = 0;

    // Read speeds in bytes per second, slowest first; empty when the speed
    // cannot be set.
    virtual std::vector<int> getSpeeds() = 0;
    virtual int getCurrentSpeed() = 0;
    virtual bool setSpeed(int bytesPerSecond) = 0;

    virtual bool eject() = 0;
    virtual bool closeTray() = 0;
    virtual bool isTrayOpen() = 0;

    // A reader of audio sectors with error correction; null when the disc
    // cannot be read.
    virtual std::unique_ptr<CdAudioReader> openReader() = 0;
};
