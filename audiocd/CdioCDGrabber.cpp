#include "audiocd/CdioCDGrabber.h"

#include "audiocd/CDPlayWriter.h"
#include "audiocd/CdTrackFile.h"
#include "audiocd/GrabListener.h"
#include "audiofile/AudioStreamPlayer.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "collect/FThread.h"
#include "platform/cd/CdAudioReader.h"
#include "platform/cd/CdDrive.h"
#include "platform/cd/CdDriveList.h"

#include <algorithm>
#include <cstdio>

TARVEX_DEFINE_CLASS_NO_FACTORY(CdioCDGrabber, AudioCDGrabber, 1)

class CdioCDGrabber::JobThread : public FThread {
public:
    explicit JobThread(CdioCDGrabber& grabber) : grabber(grabber) { }
    int run() override {
        grabber.grabThread();
        return 0;
    }

private:
    CdioCDGrabber& grabber;
};

CdioCDGrabber::CdioCDGrabber(std::unique_ptr<CdDriveProvider> provider) : provider(std::move(provider)) {
    stateFlags = canPlayFlag | grabThreadFlag | playThreadFlag;
}

CdioCDGrabber::~CdioCDGrabber() {
    stop();
    waitForJob();
}

bool CdioCDGrabber::initialize() {
    modeFlags |= layerLoadedFlag;
    if (!provider) provider = std::make_unique<CdDriveList>();
    return AudioCDGrabber::initialize();
}

void CdioCDGrabber::shutdown() {
    AudioCDGrabber::shutdown();
    stop();
    waitForJob();
    std::lock_guard lock(driveLock);
    drive.reset();
    modeFlags &= static_cast<std::uint8_t>(~layerLoadedFlag);
}

void CdioCDGrabber::waitForJob() {
    if (!job) return;
    job->waitForExit(-1);
    job.reset();
}

int CdioCDGrabber::getDriveCount() {
    return provider ? provider->getDriveCount() : 0;
}

bool CdioCDGrabber::selectDrive(int index) {
    if (isBusy() || !provider) return false;
    std::lock_guard lock(driveLock);
    if (index == getDriveIndex() && drive) return true;
    if (!AudioCDGrabber::selectDrive(index)) return false;
    drive.reset();
    drive = provider->openDrive(index);
    if (drive && drive->getSpeeds().empty())
        stateFlags |= noSpeedControlFlag;
    else
        stateFlags &= static_cast<std::uint8_t>(~noSpeedControlFlag);
    return true;
}

bool CdioCDGrabber::getDriveName(int index, CmText& text) {
    if (!provider) return false;
    std::lock_guard lock(driveLock);
    std::unique_ptr<CdDrive> other;
    CdDrive* named = drive.get();
    if (index != getDriveIndex() || !named) {
        other = provider->openDrive(index);
        named = other.get();
    }
    if (!named) return false;
    char name[128];
    std::snprintf(name, sizeof name, driveNameFormat, static_cast<long>(index), named->getVendor().c_str(),
                  named->getModel().c_str());
    text = name;
    return true;
}

int CdioCDGrabber::getSpeedCount() {
    std::lock_guard lock(driveLock);
    return drive ? static_cast<int>(drive->getSpeeds().size()) : 0;
}

int CdioCDGrabber::getSpeed(int index) {
    std::lock_guard lock(driveLock);
    if (!drive) return 0;
    const std::vector<int> speeds = drive->getSpeeds();
    return index >= 0 && index < static_cast<int>(speeds.size()) ? speeds[static_cast<std::size_t>(index)] : 0;
}

int CdioCDGrabber::getSpeedIndex() {
    std::lock_guard lock(driveLock);
    if (!drive) return 0;
    const std::vector<int> speeds = drive->getSpeeds();
    const auto found = std::find(speeds.begin(), speeds.end(), drive->getCurrentSpeed());
    return found == speeds.end() ? 0 : static_cast<int>(found - speeds.begin());
}

void CdioCDGrabber::setSpeed(int index) {
    std::lock_guard lock(driveLock);
    if (drive) drive->setSpeed(getSpeed(index));
}

int CdioCDGrabber::readTrackCount() {
    int count = 0;
    {
        std::lock_guard lock(driveLock);
        if (drive && drive->hasMedium()) count = std::min(drive->getTrackCount(), static_cast<int>(maxTracks));
    }
    if (count != getTableSize()) resetTable(count);
    return count;
}

bool CdioCDGrabber::readTrackInfo(int track, CdTrackInfo& info) {
    std::lock_guard lock(driveLock);
    return track >= 0 && drive && drive->readTrack(track + 1, info);
}

std::int32_t CdioCDGrabber::getTrackLength(int track) {
    CdTrackInfo info;
    return readTrackInfo(track, info) && info.length > 0 ? info.length : 0;
}

std::int32_t CdioCDGrabber::getTrackAddress(int track) {
    CdTrackInfo info;
    return readTrackInfo(track, info) ? info.start : 0;
}

bool CdioCDGrabber::isAudioTrack(int track) {
    {
        std::lock_guard lock(driveLock);
        if (!drive) return false;
    }
    CdTrackInfo info;
    return !readTrackInfo(track, info) || info.audio;
}

bool CdioCDGrabber::eject() {
    std::lock_guard lock(driveLock);
    return drive && drive->eject();
}

bool CdioCDGrabber::closeTray() {
    std::lock_guard lock(driveLock);
    return drive && drive->closeTray();
}

bool CdioCDGrabber::isTrayOpen() {
    std::lock_guard lock(driveLock);
    return drive && drive->isTrayOpen();
}

bool CdioCDGrabber::startGrab() {
    return startJob(false);
}

bool CdioCDGrabber::startPlay() {
    return startJob(true);
}

std::int32_t CdioCDGrabber::getPlayPosition() {
    std::lock_guard lock(jobLock);
    return playWriter ? playWriter->getPosition() : -1;
}

bool CdioCDGrabber::startJob(bool play) {
    if (!provider || isBusy()) return false;
    {
        std::lock_guard lock(driveLock);
        if (!drive || !(drive->hasMedium() || drive->hasMedium())) return false;
    }
    waitForJob();
    if (play)
        modeFlags |= playModeFlag;
    else
        modeFlags &= static_cast<std::uint8_t>(~playModeFlag);
    currentTrack = -1;
    // Busy before the thread runs, so that a short job's end is not overwritten.
    stateFlags |= busyFlag;
    job = std::make_unique<JobThread>(*this);
    // Grabs are asked to run ahead of the program's other work and plays
    // behind it; a system that refuses a higher level runs them at normal priority.
    job->setPriority(play ? FThread::lowestPriority : FThread::normalPriority);
    if (job->start("CD job") && job->hasHandle()) return true;
    job.reset();
    stateFlags &= static_cast<std::uint8_t>(~busyFlag);
    if (play) modeFlags &= static_cast<std::uint8_t>(~playModeFlag);
    return false;
}

void CdioCDGrabber::stop() {
    std::lock_guard lock(jobLock);
    if (playWriter) playWriter->stop();
    AudioCDGrabber::stop();
}

void CdioCDGrabber::grabThread() {
    stateFlags &= static_cast<std::uint8_t>(~stopRequestFlag);
    CmText folder;
    getDestination().getFolderText(folder);
    FSharedHolder<AudioStreamPlayer> player;
    if ((modeFlags & playModeFlag) != 0) {
        player = FSharedHolder<AudioStreamPlayer>(new AudioStreamPlayer(playRate, playChannels));
        player->open(AudioStream::openReadWrite);
    }
    try {
        const int count = readTrackCount();
        for (int t = 0; t < count && (stateFlags & stopRequestFlag) == 0; ++t) {
            if (!isTrackSelected(t)) continue;
            CdTrackInfo info;
            if (!readTrackInfo(t, info) || !info.audio) continue;
            currentTrack = static_cast<std::int16_t>(t);
            if (player)
                playTrack(t, info, *player);
            else
                grabTrack(t, info, folder);
        }
    } catch (...) {
        stateFlags |= stopRequestFlag;
        std::lock_guard lock(jobLock);
        trackFile.reset();
        playWriter.reset();
    }
    if (player) {
        player->abort();
        player->close();
    }
    currentTrack = -1;
    modeFlags &= static_cast<std::uint8_t>(~playModeFlag);
    // Idle before the report: the dialog starts the next play as soon as it hears
    // of this one's end (a restart), and a start refused as busy would end the audition.
    stateFlags &= static_cast<std::uint8_t>(~(busyFlag | playDataFlag));
    getListener()->grabFinished();
}

void CdioCDGrabber::grabRange(int track, const CdTrackInfo& info, std::int32_t& start, std::int32_t& length) {
    // A start before the track's own is its start: the range never leaves the track.
    start = std::clamp(getGrabStart(track), 0, info.length);
    const std::int32_t remaining = info.length - start;
    const std::int32_t grabLength = getGrabLength(track);
    length = grabLength >= 1 && grabLength < remaining ? grabLength : remaining;
}

void CdioCDGrabber::grabTrack(int track, const CdTrackInfo& info, const CmText& folder) {
    CmText name;
    getTrackFileName(track, name);
    CdTrackFile* file = nullptr;
    {
        std::lock_guard lock(jobLock);
        trackFile = std::make_unique<CdTrackFile>();
        if (!trackFile->create(folder, name)) {
            trackFile.reset();
            return;
        }
        file = trackFile.get();
    }
    std::int32_t start = 0;
    std::int32_t length = 0;
    grabRange(track, info, start, length);
    const FNPath path = file->getPath();
    getListener()->fileStarted(path, track);
    const bool copied = copySectors(info.start + start, length, [file](const std::int16_t* frames, int count) {
        return file->writeFrames(frames, count);
    });
    bool grabbed = false;
    {
        std::lock_guard lock(jobLock);
        if (copied && (stateFlags & stopRequestFlag) == 0) grabbed = file->finish();
        trackFile.reset();  // discards an unfinished file
    }
    if (grabbed) getListener()->fileGrabbed(path);
}

void CdioCDGrabber::playTrack(int track, const CdTrackInfo& info, AudioStreamPlayer& player) {
    std::int32_t start = 0;
    std::int32_t length = 0;
    grabRange(track, info, start, length);
    // The previous track's end aborted the player; opening it again lets this track be
    // heard, and its frame count, the position shown, start at this track.
    player.open(AudioStream::openReadWrite);
    CDPlayWriter* writer = nullptr;
    {
        std::lock_guard lock(jobLock);
        playWriter = std::make_unique<CDPlayWriter>(player);
        playWriter->setRange(start, length, info.length - start - length);
        writer = playWriter.get();
    }
    stateFlags |= playDataFlag;
    copySectors(info.start + start, length,
                [writer](const std::int16_t* frames, int count) { return writer->write(frames, count); });
    writer->finish();
    std::lock_guard lock(jobLock);
    playWriter.reset();
}

bool CdioCDGrabber::copySectors(std::int32_t start, std::int32_t length, const SectorSink& sink) {
    std::unique_ptr<CdAudioReader> reader;
    {
        std::lock_guard lock(driveLock);
        if (!drive) return false;
        reader = drive->openReader();
        if (!reader || !reader->seek(start)) return false;
    }
    for (std::int32_t done = 0; done < length;) {
        if ((stateFlags & stopRequestFlag) != 0) return false;
        const std::int16_t* sector = nullptr;
        {
            std::lock_guard lock(driveLock);
            sector = reader->readSector();
        }
        if (sector == nullptr || !sink(sector, CdDrive::framesPerSector)) return false;
        ++done;
        // Only a grab reports its progress; a play shows its position instead.
        if ((modeFlags & playModeFlag) == 0 && (done % progressStep == 0 || done == length))
            reportProgress(done, length);
    }
    return true;
}

void CdioCDGrabber::reportProgress(std::int32_t done, std::int32_t length) {
    getListener()->progress(length > 0 ? static_cast<float>(done) * 100.0f / static_cast<float>(length) : 100.0f);
}
