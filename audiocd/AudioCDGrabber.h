#pragma once

// The audio CD grabber: drives, read speeds, the disc's tracks, what to take of
// each, the destination, and the grab and play jobs that run on a thread of
// their own. One grabber exists in the program (created at start, destroyed at
// exit); this base answers as a machine without drives, and the grabber over
// the drive layer (CdioCDGrabber) does the work.

#include "audiocd/GrabTrackEntry.h"
#include "collect/CmObject.h"
#include "storage/FNPath.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class GrabListener;

class AudioCDGrabber : public CmObject {
    TARVEX_CLASS(AudioCDGrabber)

    // State flags.
    static constexpr std::uint8_t busyFlag = 0x01;
    static constexpr std::uint8_t playDataFlag = 0x02;
    static constexpr std::uint8_t stopRequestFlag = 0x08;
    static constexpr std::uint8_t canPlayFlag = 0x10;
    static constexpr std::uint8_t grabThreadFlag = 0x20;
    static constexpr std::uint8_t playThreadFlag = 0x40;
    static constexpr std::uint8_t noSpeedControlFlag = 0x80;
    // Mode flags.
    static constexpr std::uint8_t playModeFlag = 0x01;
    static constexpr std::uint8_t layerLoadedFlag = 0x02;

    static constexpr const char* settingsSection = "AudioCDGrabber";
    static constexpr const char* driveKey = "Drive";
    static constexpr const char* speedKey = "Speed";
    static constexpr const char* defaultBaseName = "CD Track";
    static constexpr const char* trackNumberFormat = " %02d";
    // A disc has at most 99 tracks; the table never grows past this.
    static constexpr int maxTracks = 100;

    // Becomes the program's grabber.
    AudioCDGrabber();
    ~AudioCDGrabber() override;
    AudioCDGrabber(const AudioCDGrabber&) = delete;
    AudioCDGrabber& operator=(const AudioCDGrabber&) = delete;

    CmObject* clone() const override { return nullptr; }

    static AudioCDGrabber* getGlobal() { return global; }

    // Called when the import dialog opens and closes.
    bool initialize() override {
        loadSettings();
        return true;
    }
    virtual void shutdown() { storeSettings(); }

    // Drives
    virtual int getDriveCount() { return 1; }
    virtual bool selectDrive(int index);
    virtual int getDriveIndex() { return driveIndex; }
    virtual bool getDriveName(int /*index*/, CmText& /*text*/) { return false; }
    // Speeds, in bytes per second
    virtual int getSpeedCount() { return 1; }
    virtual int getSpeed(int /*index*/) { return 4; }
    virtual int getSpeedIndex() { return 1; }
    virtual void setSpeed(int /*index*/) { }

    // The disc's tracks
    virtual int readTrackCount() { return 0; }
    virtual std::int32_t getTrackLength(int /*track*/) { return 0; }
    virtual std::int32_t getTrackAddress(int /*track*/) { return 0; }
    virtual bool isAudioTrack(int /*track*/) { return true; }

    // What to grab of each track
    void setGrabStart(int track, std::int32_t sectors);
    void setGrabLength(int track, std::int32_t sectors);
    void resetGrabRange(int track);
    std::int32_t getGrabStart(int track);
    // The track's length for a range to its end.
    std::int32_t getGrabLength(int track);
    // The name becomes one file name: separators, control characters and the
    // names "." and ".." cannot lead the file out of the destination folder.
    void setTrackName(int track, const char* text);
    // The custom name, else the destination's base name and the track's number.
    void getTrackFileName(int track, CmText& text);
    void selectTrack(int track, bool on);
    void selectAllTracks(bool on);
    bool isTrackSelected(int track);
    bool hasSelection();
    // Folder and base name of the grabbed files.
    void setDestination(const FNPath& path);
    FNPath getDestination();

    // Jobs
    virtual bool startGrab() { return false; }
    virtual bool startPlay() { return false; }
    virtual void stop() { stateFlags |= stopRequestFlag; }
    int getCurrentTrack() const { return currentTrack; }
    virtual bool eject() { return false; }
    virtual bool closeTray() { return false; }
    virtual bool isTrayOpen() { return false; }
    // Sectors from the played track's start; -1 without a play job.
    virtual std::int32_t getPlayPosition() { return -1; }

    // The grabber owns the listener and destroys the one it replaces.
    void setListener(std::unique_ptr<GrabListener> newListener);
    GrabListener* getListener() const { return listener.get(); }

    std::uint8_t getStateFlags() const { return stateFlags; }
    std::uint8_t getModeFlags() const { return modeFlags; }
    bool isBusy() const { return (stateFlags & busyFlag) != 0; }

    // The user's music folder (XDG_MUSIC_DIR, else the home folder) with "CD Track.wav".
    static FNPath defaultDestination();

protected:
    void loadSettings();
    void storeSettings();
    int getTableSize();
    // The table gets that size and every entry its defaults.
    void resetTable(int count);
    void clearTable() { resetTable(0); }

    std::atomic<std::uint8_t> stateFlags { 0 };
    std::atomic<std::uint8_t> modeFlags { 0 };
    std::atomic<std::int16_t> currentTrack { -1 };
    std::atomic<std::int16_t> driveIndex { 0 };

private:
    // Null when the index is past what the table may hold.
    GrabTrackEntry* entry(int track);

    static inline AudioCDGrabber* global { nullptr };

    std::unique_ptr<GrabListener> listener;
    // The table and the destination are read by the job and edited by the dialog.
    std::mutex tableLock;
    std::vector<GrabTrackEntry> tracks;
    FNPath destination;
};

// True while the program's grabber exists.
bool hasCDGrabber();
