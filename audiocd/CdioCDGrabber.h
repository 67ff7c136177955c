#pragma once

// The program's audio CD grabber over the drive layer: drives and images from
// a drive provider, the table of contents of the open drive, and grab jobs
// that read the selected audio tracks with paranoia into WAVE files on a
// thread of their own, and play jobs that hand them to the program's previewer. The drive lock serialises every use of the drive, the
// job lock the creation, stop and destruction of the running job's file.

#include "audiocd/AudioCDGrabber.h"
#include "platform/cd/CdDriveProvider.h"

#include <functional>
#include <memory>
#include <mutex>

class AudioStreamPlayer;
class CDPlayWriter;
class CdDrive;
class CdTrackFile;
class FThread;
struct CdTrackInfo;

class CdioCDGrabber : public AudioCDGrabber {
    TARVEX_CLASS(CdioCDGrabber)

    static constexpr const char* driveNameFormat = "ID %ld: %s %s";
    // Progress is reported after this many sectors (a second of audio) and at a track's end.
    static constexpr int progressStep = 75;
    static constexpr float playRate = 44100.0f;
    static constexpr int playChannels = 2;

    // Without a provider, the machine's drives and the images of CdDriveList.
    explicit CdioCDGrabber(std::unique_ptr<CdDriveProvider> provider = nullptr);
    ~CdioCDGrabber() override;

    bool initialize() override;
    void shutdown() override;

    int getDriveCount() override;
    bool selectDrive(int index) override;
    bool getDriveName(int index, CmText& text) override;
    int getSpeedCount() override;
    int getSpeed(int index) override;
    int getSpeedIndex() override;
    void setSpeed(int index) override;

    int readTrackCount() override;
    std::int32_t getTrackLength(int track) override;
    std::int32_t getTrackAddress(int track) override;
    bool isAudioTrack(int track) override;

    bool startGrab() override;
    bool startPlay() override;
    void stop() override;
    std::int32_t getPlayPosition() override;
    bool eject() override;
    bool closeTray() override;
    bool isTrayOpen() override;

    // Waits until the job's thread has ended (a stop ends it early).
    void waitForJob();

private:
    class JobThread;
    friend class JobThread;

    bool readTrackInfo(int track, CdTrackInfo& info);
    bool startJob(bool play);
    void grabThread();
    // The sectors to take of the track: from its start, how many.
    void grabRange(int track, const CdTrackInfo& info, std::int32_t& start, std::int32_t& length);
    void grabTrack(int track, const CdTrackInfo& info, const CmText& folder);
    void playTrack(int track, const CdTrackInfo& info, AudioStreamPlayer& player);
    // Reads the range sector by sector into the sink; false on a read failure,
    // a sink that takes nothing more, or a stop.
    using SectorSink = std::function<bool(const std::int16_t* frames, int count)>;
    bool copySectors(std::int32_t start, std::int32_t length, const SectorSink& sink);
    void reportProgress(std::int32_t done, std::int32_t length);

    std::unique_ptr<CdDriveProvider> provider;
    std::unique_ptr<CdDrive> drive;
    std::recursive_mutex driveLock;
    std::mutex jobLock;
    std::unique_ptr<CdTrackFile> trackFile;
    std::unique_ptr<CDPlayWriter> playWriter;
    std::unique_ptr<JobThread> job;
};
