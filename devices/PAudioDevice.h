#pragma once

// The studio's audio device: one audio channel per engine audio channel, the folder where
// recordings go, the record file type, sample rate and bit depth, and the punch in and
// out that turn recordings into segments for the audio tracks.

#include "collect/CmText.h"
#include "devices/PDevice.h"

#include <cstdint>
#include <limits>
#include <mutex>
#include <vector>

class FFileSystem;
class PAudioChannel;

class PAudioDevice : public PDevice {
    TARVEX_CLASS(PAudioDevice)
public:
    enum RecordFileType { aiffFile = 0, waveFile = 1, broadcastWaveFile = 2 };
    static constexpr const char* undefinedName { "Undefined" };
    static constexpr const char* setRecTimesMessage { "SetRecTimes" };
    static constexpr const char* channelAttribute { "Channel" };
    static constexpr const char* recordSubfolder { "Audio" };
    static constexpr double defaultSampleRate { 44100.0 };
    static constexpr int defaultRecordBits { 16 };

    PAudioDevice(const char* name, int channelCount);
    // Takes back its posted messages: the messenger does not keep its receivers alive.
    ~PAudioDevice() override;

    void setFileSystem(FFileSystem* system) { fileSystem = system; }
    FFileSystem* getFileSystem() const { return fileSystem; }
    virtual void setRecordFolder(const char* path);
    CmText getRecordFolder() const;
    virtual void setRecordName(int channel, const char* text);
    virtual CmText getRecordName(int channel) const;
    // Without the alert for a caller off the program's own thread, which reports it later.
    virtual bool createRecordFile(int channel, bool alert = true);
    virtual bool discardRecordFile(int channel);
    virtual void keepRecordFile(int channel);
    virtual void finishRecordFile(int channel);
    // -1: every channel.
    virtual void renewRecordFiles(int channel);
    virtual bool isRecording() const;
    // True while any channel is armed for recording; the engine driver knows its arming.
    virtual bool hasRecordEnabledChannels() const { return false; }
    // Record streams of the armed channels (a stereo channel counts 2).
    virtual int countRecordStreams() const { return 0; }
    // Tracks of a kind (1 audio, 4 group channel) the device can still take; no limit by default.
    virtual int countFreeTracks(int) const { return std::numeric_limits<int>::max(); }
    // The engine closes every audio file it holds open, so files can be deleted,
    // renamed or replaced; reading again reopens them by path.
    virtual void releaseFiles();
    // After a release: the engine driver takes its files again. Every caller
    // locates the transport afterwards, so playback is fed from the new files.
    virtual void reacquireFiles() { }
    virtual bool punchIn(int channel, double time);
    virtual bool punchOut(int channel, double offsetSeconds, double time);
    virtual void setChannelStereo(int channel, bool stereo);
    virtual void setSampleRate(float rate);
    double getSampleRate() const { return sampleRate; }
    // The rates the device offers, in its order; without a driver of its own
    // it offers the rate it runs at.
    virtual std::vector<int> getSampleRates() const { return { static_cast<int>(sampleRate) }; }
    virtual void setRecordBits(int bits);
    int getRecordBits() const { return recordBits; }
    virtual void setRecordFileType(int type);
    int getRecordFileType() const { return recordFileType; }
    // The record type's extension, with its dot.
    const char* recordExtension() const;

    int handleMessage(FMessage* message) override;
    bool activate() override { return true; }
    bool deactivate() override;

    PAudioChannel* audioChannel(int channel) const;
    // Kept while a channel's record file, segment, name or times change or are read: the
    // transport's, the engine writer's and the program's threads all reach them.
    std::recursive_mutex& recordLock() const { return recordStateLock; }

private:
    FFileSystem* fileSystem { nullptr };
    mutable std::recursive_mutex recordStateLock;
    CmText recordFolder;
    double sampleRate { defaultSampleRate };
    std::int32_t recordBits { defaultRecordBits };
    std::int32_t recordFileType { waveFile };
};
