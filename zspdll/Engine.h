#pragma once

// The audio engine behind the VE_ functions: opens and switches drivers, owns the block
// core, the streaming and writer sides, the processing lock and the command queue, and
// keeps the program threads' view (stereo pairs, arming, transport requests) that the
// VE_ calls answer from without waiting for the audio thread.

#include "zspdll/AudioProcessingLock.h"
#include "zspdll/CommandQueue.h"
#include "zspdll/DriverHost.h"
#include "zspdll/Mixer.h"
#include "zspdll/RecordWriter.h"
#include "zspdll/SampleKernels.h"
#include "zspdll/Scrubber.h"
#include "zspdll/Streamer.h"
#include "zspdll/StripWorkers.h"
#include "zspdll/VE.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zsp {

class AudioDriver;

class Engine : public DriverHost {
public:
    static Engine& instance();

    Engine();
    ~Engine() override;

    // Driver and set-up. A driver that cannot open gives way to the default choice,
    // which ends with the Null driver, so that the engine always runs once opened.
    bool selectDriver(const std::string& name);
    // Opens the chosen driver afresh (the default choice when none was chosen); false
    // when the chosen one could not open and another runs instead.
    bool resetDriver();
    bool suspendDriver();
    bool resumeDriver();
    bool open(const VE_OpenBlock& block);
    void close();
    bool isOpen() const { return opened; }
    AudioDriver* currentDriver() const { return driver.get(); }
    // The running driver's name, else the chosen one's.
    std::string driverName() const;
    const std::string& lastError() const { return errorText; }
    bool setSampleRate(int rate);
    int sampleRate() const { return opened ? mixer.sampleRate() : wantedRate; }
    int blockSize() const { return opened ? mixer.blockSize() : wantedBlockSize; }
    void setBlockSize(int frames) { wantedBlockSize = frames; }
    bool setIoMemory(int buffers, int bufferSize);
    void setPreload(std::int64_t samples);
    int addChannels(int count);
    int channels() const { return channelCount; }
    bool setStereo(int channel, bool on);
    bool isStereo(int channel) const;
    bool setPorts(const std::int32_t* list, int inputs, int outputs);
    // Answers a handle from 1, or 0 when every bus is taken.
    int addExternalBus(float* buffer);
    // Returns once no block uses the bus's buffer any more.
    void removeExternalBus(int handle);
    bool addSubmixer(int index);
    bool removeSubmixer(int index);
    void makeClick(const std::int16_t* high, const std::int16_t* low, int highLevel, int lowLevel, int frames);

    // Processing lock and commands.
    AudioProcessingLock& processingLock() { return lock; }
    CommandQueue& commands() { return queue; }
    void post(const EngineCommand& command);
    // Applies a command before any further block, waiting for a running one to finish.
    void applyLocked(const EngineCommand& command);
    // Applies the commands posted so far before any further block.
    void applyPosted();
    void waitForBlock();

    // Hooks.
    void setExternalProcess(VE_BlockHook hook);
    void setPreChannelsProc(VE_BlockHook hook);
    bool addProcess(VE_ProcessHook hook);
    bool removeProcess(VE_ProcessHook hook);
    void callBlockHooks(bool playing);
    bool callExternalProcess();

    // Scrubbing.
    bool startScrub(int channel, std::int64_t position, VE_Feeder feeder);
    void endScrub();
    Scrubber& scrubber() { return scrubbing; }

    // Feeding and transport.
    void installFeeder(VE_Feeder feeder);
    VE_Feeder feeder() const { return feederFunction.load(std::memory_order_acquire); }
    void setParamFeeder(VE_ParamFeeder feeder);
    VE_ParamFeeder paramFeeder() const { return paramFeederFunction.load(std::memory_order_acquire); }
    void startAt(double nanoseconds);
    void startNow();
    // A start gives the streaming and recording threads work again.
    void wakeServiceThreads();
    void stop();
    void posit(std::int64_t position);
    std::int64_t nextBlockPosition() const;
    std::int64_t samplePositionAt(double nanoseconds) const;
    double nanosecondsAtPosition(std::int64_t position) const;
    double nowNanoseconds() const;
    void setReference(VE_Reference* reference) { referenceBlock.store(reference); }
    void updateReference(std::int64_t position);

    // Recording.
    void setRecordCallback(VE_RecordCallback callback) { recordFunction.store(callback); }
    VE_RecordCallback recordCallback() const { return recordFunction.load(std::memory_order_acquire); }
    bool setRecordFormat(int bytes, bool isFloat);
    void setRecordReverseEndian(bool on) { recordFormat.bigEndian = on; }
    bool setRecordFile(const std::string& path, std::int64_t dataOffset, int channel);
    bool enableRecord(bool on, int channel);
    // words: one flag per channel; flags not taken are cleared. Answers whether all were.
    // stamp: the song sample of the input (as the record trigger counts) at which the start
    // or stop takes effect; -1, or a sample already recorded: at the next block's start.
    // A stop returns once the block core has taken it and the writer has put everything
    // the channels recorded before it into their files (each wait bounded).
    bool record(bool on, std::uint32_t* words, int wordCount, std::int64_t stamp = -1);
    bool isRecording() const;
    std::int64_t trackTrigger(int channel);
    double trackTriggerNanoseconds(int channel);
    std::int64_t lastTrigger() const { return recordTrigger.load(); }
    void setLastTrigger(std::int64_t trigger) { recordTrigger.store(trigger); }

    // Offline rendering.
    int processOffline(const VE_OfflineRenderBlock& block);

    // Conditions.
    void raise(std::uint32_t flags, int detail);
    std::uint32_t takeErrors(std::int32_t* detail);
    int activity(float* processing, float* disk);

    bool threadless() const;
    // No start was asked for since the last stop: nothing reads the streams' rings.
    bool standing() const { return startNanoseconds.load() < 0; }
    // -1 asks, 0 switches off, 1 on; answers 1 while threads beside the audio thread share
    // the audio strips of each block, else 0; -1 on a single processor, which has nothing to share.
    int threadedProcessing(int on);
    bool latencyCompensation() const { return compensateLatency.load(std::memory_order_relaxed); }
    void setLatencyCompensation(bool on) { compensateLatency.store(on); }
    int inputLatency() const { return latencyIn.load(std::memory_order_relaxed); }
    int outputLatency() const { return latencyOut.load(std::memory_order_relaxed); }

    Mixer& core() { return mixer; }
    Streamer& streamer() { return streaming; }
    RecordWriter& writer() { return writing; }

    // DriverHost
    void renderBlock(const float* const* inputs, float* const* outputs, int frames, double nanoseconds) override;
    void serviceBetweenBlocks() override;
    void reportCondition(std::uint32_t flags, int detail) override { raise(flags, detail); }
    void reportLatencies(int input, int output) override;

    static constexpr int hookLimit = 16;

private:
    bool openDriver(int rate);
    // The default choice in order, leaving out the driver that just failed.
    bool openDefaultDriver(int rate, const std::string& failed);
    std::string driverFailure() const;
    void startDriver();
    void closeDriver();
    void layoutChannels(int count);
    std::int64_t streamCapacity() const;
    // Waits, bounded, for the block core to apply the record commands posted so far, also
    // those waiting for their sample; a block core that cannot run (the lock held here,
    // closed, suspended) or whose blocks stopped coming applies them now.
    void awaitRecordCommands();
    void applyRecordCommandsNow();

    AudioProcessingLock lock;
    CommandQueue queue;
    Mixer mixer;
    Streamer streaming;
    RecordWriter writing;
    Scrubber scrubbing;
    StripWorkers workers;
    std::unique_ptr<AudioDriver> driver;
    // What the program chose; empty: the engine's own choice.
    std::string chosenName;
    std::string errorText;
    bool opened { false };
    bool suspended { false };
    bool offline { false };
    int wantedRate { 48000 };
    int wantedBlockSize { 256 };
    int channelCount { 0 };
    int diskBuffers { 8 };
    int diskBufferSize { 131072 };
    std::int64_t preload { 0 };

    std::atomic<VE_Feeder> feederFunction { nullptr };
    std::atomic<VE_ParamFeeder> paramFeederFunction { nullptr };
    std::atomic<VE_RecordCallback> recordFunction { nullptr };
    std::atomic<VE_BlockHook> externalHook { nullptr };
    std::atomic<VE_BlockHook> preChannelsHook { nullptr };
    std::atomic<VE_ProcessHook> processHooks[hookLimit] {};
    std::atomic<VE_Reference*> referenceBlock { nullptr };
    std::atomic<std::uint32_t> errorFlags { 0 };
    std::atomic<std::int32_t> errorDetail { 0 };
    std::atomic<bool> diskOverload { false };
    std::atomic<bool> compensateLatency { true };
    std::atomic<int> latencyIn { 0 };
    std::atomic<int> latencyOut { 0 };
    std::atomic<std::int64_t> recordTrigger { 0 };
    std::uint64_t recordCommandsPosted { 0 };

    // The program threads' view.
    std::unique_ptr<std::atomic<bool>[]> stereo;
    std::vector<bool> armed;
    std::vector<bool> hasFile;
    std::vector<bool> recording;
    SampleKernels::StoredFormat recordFormat;
    std::atomic<std::int64_t> located { 0 };
    std::atomic<double> startNanoseconds { -1 };
    std::vector<float*> externalBusses;
};

}  // namespace zsp
