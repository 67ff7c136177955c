#pragma once

// A scope in which the engine holds no pool file open, so files can be deleted,
// renamed or replaced. Leaving the scope (normally, on an error or on Abort)
// lets the engine take its files again and locates the transport to its own
// position, so every channel is fed from the files as they are now.

class PAudioDevice;

class PEngineFileRelease {
public:
    // Nothing is released when release is false, or when there is no audio device.
    explicit PEngineFileRelease(bool release = true);
    PEngineFileRelease(const PEngineFileRelease&) = delete;
    PEngineFileRelease& operator=(const PEngineFileRelease&) = delete;
    ~PEngineFileRelease();

    bool isReleased() const { return device != nullptr; }
    // The studio's audio device, or null.
    static PAudioDevice* findAudioDevice();
    // True when the studio's audio device has a channel armed for recording.
    static bool isAnyChannelArmed();

private:
    PAudioDevice* device { nullptr };
};
