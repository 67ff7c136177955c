#pragma once

// The driver-independent block core: fetches every channel's playback or input, runs
// inserts, equalisers, gains and sends into the master, send, submixer and external
// busses, calls the process hooks, processes submixers, send effects, master inserts
// and clicks, applies scheduled parameters at their exact sample, meters, and hands
// the master to the driver's outputs. Only the thread holding the processing lock
// touches it; real time and offline rendering run the same code.

#include "zspdll/BlockEvents.h"
#include "zspdll/ChannelStrip.h"
#include "zspdll/ClickGenerator.h"
#include "zspdll/EngineCommand.h"
#include "zspdll/EqLanes.h"
#include "zspdll/FaultedEffects.h"
#include "zspdll/ParamSchedule.h"
#include "zspdll/PeakMeter.h"
#include "zspdll/RecordSchedule.h"
#include "zspdll/SampleKernels.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

struct ZspEffect;

namespace zsp {

class Engine;
class RecordChannel;
class StripWorkers;

class Mixer {
public:
    static constexpr int audioLimit = 502;
    static constexpr int submixerLimit = 128;
    static constexpr int stripLimit = audioLimit + submixerLimit;
    static constexpr int portLimit = 128;
    static constexpr int sendBusses = 8;
    static constexpr int externalLimit = 256;
    static constexpr int submixerBusBase = 1024;
    static constexpr int externalBusBase = 2048;

    // What the program's threads may read about the block clock.
    struct ClockState {
        double nanoseconds { 0 };  // start of the last block
        std::int64_t position { 0 };  // its song position (positionless: locate)
        bool playing { false };
        double nanosecondsPerFrame { 1e9 / 48000 };
    };

    explicit Mixer(Engine& engine);

    // With the audio thread kept out.
    void configure(int sampleRate, int blockSize, int driverInputs, int driverOutputs);
    // Every strip, bus and the transport back to how a newly opened engine starts.
    void resetState();
    void setAudioChannels(int count);
    // list: the driver's input ports in use, then its output ports in use.
    void setPorts(const std::int32_t* list, int inputs, int outputs);
    bool insertSubmixer(int index);
    bool removeSubmixer(int index);

    int audioChannels() const { return audioCount; }
    int submixers() const { return submixerCount; }
    int blockSize() const { return frames; }
    int sampleRate() const { return rate; }

    // The processing lock held: applies one command now or schedules it.
    void accept(const EngineCommand& command);
    // The processing lock held: renders one block.
    void render(const float* const* inputs, float* const* outputs, int frameCount, double nanoseconds);
    // From inside a process hook: submixers first..last over the whole block.
    void processSubmixers(int first, int last);
    // The effects stopped because they faulted while they ran.
    FaultedEffects& faultedEffects() { return faulted; }

    float* masterBuffer(int index);
    float* sendBuffer(int index);
    float* submixerBus(int index);
    void markAccessed(int submixer);
    // Peak of a strip (0-629) or, for ~n, of active output n.
    float meterLevel(int strip) const;
    void resetMeters();
    // Whether a meter rose since the last reset: while none did, each reads nought.
    bool metersRoseSinceReset() const { return metersRose.load(std::memory_order_acquire); }
    int activeOutputs() const { return outputCount; }
    // The audio channels the last block mixed; standing still, the silent ones are left out.
    int mixedChannels() const { return mixedChannelCount.load(std::memory_order_relaxed); }
    // How many blocks so far shared their audio strips among threads.
    std::uint64_t sharedBlocks() const { return sharedBlockCount.load(std::memory_order_relaxed); }
    int activeInputs() const { return inputCount; }
    void setExternalBus(int index, float* buffer) {
        externals[index].store(buffer, std::memory_order_release);
        externalsWritten.store(true, std::memory_order_release);
    }
    // Whether an external bus may have been written since the last call: the strips and
    // submixers reach one only through bus(), and a bus set anew may hold anything. One
    // caller, on the audio thread.
    bool takeExternalWrites() { return externalsWritten.exchange(false, std::memory_order_acq_rel); }
    // From inside the external process: it writes no bus in this block.
    void noteBussesLeftAlone() { externalLeftBusses = true; }

    ClockState clock() const;
    std::int64_t locatePosition() const { return published.locate.load(std::memory_order_acquire); }
    bool rendering() const { return insideRender; }
    // Standing still, no channel or submixer gave anything to the busses this block: what
    // the external process reads from the engine is silence.
    bool quietBlock() const { return quiet; }
    double lastBlockLoad() const { return blockLoad.load(std::memory_order_relaxed); }
    // How many record commands the block core has applied so far.
    std::uint64_t recordCommandsTaken() const { return recordTaken.load(std::memory_order_acquire); }
    // How many blocks it has rendered so far.
    std::uint64_t blocksRendered() const { return renderedBlocks.load(std::memory_order_acquire); }
    // The processing lock held: the record commands waiting for their sample take effect now.
    void flushRecords();
    // The processing lock held: the threads that share the audio strips of a block with the
    // audio thread, or none. Each share mixes into busses of its own, summed after.
    void setWorkers(StripWorkers* sharing);
    // Handing out a share costs a thread's wake-up: fewer channels, or blocks that hold less
    // work than this many strip frames, are rendered faster on the audio thread alone.
    static constexpr int sharedFromChannels { 32 };
    static constexpr int sharedFromStripFrames { 65536 };

private:
    // The groups of equaliser lanes the audio strips fill, each kept with its coefficients.
    static constexpr int audioLaneGroups = (audioLimit + EqLanes::width - 1) / EqLanes::width;

    // Where strips mix to: the block's busses, or a share's own; accessed null marks the
    // submixer strips themselves.
    struct BusSet {
        float* masters { nullptr };
        float* sends { nullptr };
        float* submixers { nullptr };
        bool* accessed { nullptr };
    };
    // What one thread beside the audio thread keeps for its share of the strips.
    struct Share {
        BusSet busses;
        float* silence { nullptr };
        EqLanes lanes { audioLaneGroups };
        bool accessed[submixerLimit] {};
        int mixed { 0 };
        int equalised[audioLimit] {};
    };

    void drainCommands();
    void applyNow(const EngineCommand& command);
    void applyToStrip(ChannelStrip& strip, const EngineCommand& command);
    void applyMaster(const EngineCommand& command);
    void updateTransport(double nanoseconds);
    // Every stream holds the block from the located position on.
    bool streamsReady() const;
    void collectEvents();
    void fetch(int channel, const float* const* inputs);
    void meterInput(int channel, const float* const* inputs);
    // Standing still, every audio channel gave only silence in the last block and nothing
    // that decides so has changed since: this block would find the same.
    bool channelsStayStill() const;
    void prefetchChannel(int channel);
    void prefetchSamples(int channel);
    // Standing still, the channel would give nothing but silence this block.
    bool silentWhileStopped(int channel) const;
    // Nothing fed the submixer this block, and it has no equaliser, insert or delay that
    // could sound on: it adds nothing.
    bool submixerQuiet(int k) const;
    // 0 or 1: the side of the scrub that plays on the channel this block; -1: none.
    int scrubSide(int channel) const;
    // Record commands: a stamped one waits for its sample; one at once waits behind them.
    void scheduleRecord(const EngineCommand& command);
    void applyRecord(const EngineCommand& command);
    // The record commands due in this block, each with the frame it takes effect at.
    void takeBlockRecords();
    void finishBlockRecords();
    // The channel records over the block, switched by the block's record commands.
    void recordBlock(int channel, const float* const* inputs);
    void record(int channel, const float* const* inputs, int from, int to);
    // A start stamped at the block position at, which the blocks have passed: the input kept
    // from there goes to the channel's ring first.
    void recordKept(int channel, std::int64_t at);
    // While playing, every channel that can record keeps its block's input.
    void keepInput(int channel, const float* const* inputs);
    void noteTrigger(RecordChannel& target, std::int64_t at);
    void runInserts(int strip);
    // False when the effect faulted: its output is silence and it is never run again, so
    // the caller empties the slot it ran from.
    bool runEffect(ZspEffect* effect, float* left, float* right);
    // The equalisers of the audio strips that have one running or changing, then every
    // audio strip.
    // Answers how many strips it mixed.
    int equaliseAndRunAudioStrips();
    // The strips first..end-1 into the bus set; leaving out those that feed a bus outside
    // the mixer (only the audio thread mixes into those).
    int equaliseAndRun(int first, int end, const BusSet& set, EqLanes& eq, int* list, float* zeros, bool leaveOutside);
    int runStripOnce(int index, const BusSet& set, bool leaveOutside);
    bool feedsOutside(const ChannelStrip& strip) const;
    static void runShareJob(void* mixer, int share, int shares);
    void runShare(int share, int shares);
    // The shares' busses into the block's, in share order, then the strips they left out.
    int sumShares(int shares);
    void sizeShares();
    BusSet blockBusses() { return { masters, sends, submixerBusses, nullptr }; }
    bool needsEqualiser(int strip) const;
    // The strips' equalisers over the block, side by side; changes of an equaliser
    // scheduled inside the block apply at their frames.
    void equalise(const int* list, int count);
    // Gains, pan, sends and meter of an equalised strip; the strip's other changes
    // scheduled inside the block apply at their frames.
    void runStrip(int strip) { runStrip(strip, blockBusses()); }
    void runStrip(int strip, const BusSet& set);
    void mixRange(ChannelStrip& strip, const float* samples, int from, int to, const BusSet& set);
    // What a strip mixes into over a whole block, and with which gains: kept from block to
    // block for a strip whose every target is a master or an effect bus, whose choosing
    // changes nothing else (one that feeds a submixer marks it fed, and a bus outside the
    // mixer may be set anew at any time), while its mix settings, the bus set and the
    // layout of the busses stay as they were.
    struct StripTargets {
        std::uint64_t settings { 0 };  // ChannelStrip::mixSettings when built; 0: none kept
        std::uint64_t layout { 0 };  // busLayout when built
        const float* masters { nullptr };  // the bus set's
        int count { 0 };
        bool sends { false };  // whether an effect bus is among them
        SampleKernels::MixTarget target[ChannelStrip::sendCount + 2];
    };
    // The strip's targets from frame `from` on into targets, choosing each bus as the block
    // does; answers how many.
    int buildTargets(ChannelStrip& strip, const BusSet& set, SampleKernels::MixTarget* targets, int from);
    // The strip's kept targets, built again when stale; null when they cannot be kept.
    const StripTargets* targetsOf(int index, const BusSet& set);
    // The strip's targets at its first frame into targets; answers how many, or -1 when one
    // is a submixer or a bus outside the mixer. Marks nothing.
    int fixedTargets(const ChannelStrip& strip, const BusSet& set, SampleKernels::MixTarget* targets, bool& sends);
    void noteSendsWritten() {
        // Read first: the shares' threads would otherwise contend for the line at every strip.
        if (!sendsWritten.load(std::memory_order_relaxed)) sendsWritten.store(true, std::memory_order_relaxed);
    }
    void raiseMeter(PeakMeter& meter, float level);
    void runSubmixer(int index);
    // Both answer whether an effect ran, writing the masters.
    bool runSendEffects();
    bool runMasterInserts();
    // mastersWritten: whether anything before may have written the masters in this block.
    void finishOutputs(float* const* outputs, bool mastersWritten);
    void applyLeftoverEvents();
    void publish(double nanoseconds);
    float* bus(int id) { return bus(id, blockBusses()); }
    float* bus(int id, const BusSet& set);
    float* sendTarget(int target, const BusSet& set);
    const float* inputBuffer(const float* const* inputs, int input) const;

    Engine& engine;
    int rate { 48000 };
    int frames { 256 };
    int audioCount { 0 };
    int submixerCount { 0 };
    int driverInputs { 0 };
    int driverOutputs { 0 };

    std::vector<ChannelStrip> strips;
    std::vector<float> pool;
    float* stripBuffers { nullptr };
    float* masters { nullptr };
    float* sends { nullptr };
    float* submixerBusses { nullptr };
    float* scratch { nullptr };
    float* silence { nullptr };
    std::unique_ptr<std::atomic<float*>[]> externals;
    std::atomic<bool> externalsWritten { true };
    // Whether a strip may have sent to an effect bus since the busses were last silenced.
    // Only a strip's send fills them; the graph's send bus empties them, and a send effect
    // scales or empties what was sent, so a bus nothing sent to stays silent.
    std::atomic<bool> sendsWritten { true };
    // The first so many master busses held +0.0 in every sample, bit for bit, when the last
    // block ended; only a block writes them, so the next one finds them so and need not
    // silence them again. They are written only by the strips and submixers (none in a
    // quiet block), the send effects and master inserts that run, the clicks that sound,
    // the post-master effect, an output gain below nought or not finite, and the external
    // process (the graph's master bus and inserts, which alone take masterBuffer), unless it
    // says it leaves the busses alone. A block that ran none of them leaves the masters
    // silent; one that may have is read to the bit at its end.
    int silentMasters { 0 };
    bool externalLeftBusses { false };
    // Whether a meter rose since resetMeters; the mixer's meters rise only through raiseMeter.
    std::atomic<bool> metersRose { true };

    int inputPort[portLimit] {};
    int outputPort[portLimit] {};
    int inputCount { 0 };
    int outputCount { 0 };
    float outputGain[portLimit] {};
    PeakMeter outputMeter[portLimit];

    ZspEffect* sendEffect[sendBusses] {};
    bool sendEffectOn[sendBusses] {};
    float sendEffectGain[sendBusses] {};
    int effectBusOutput[sendBusses] {};
    ZspEffect* masterInsert[sendBusses] {};
    bool masterInsertOn[sendBusses] {};
    bool masterSection { true };
    ZspEffect* postMasterFx { nullptr };
    FaultedEffects faulted;

    ParamSchedule schedule;
    BlockEvents events;
    RecordSchedule records;
    int blockRecords { 0 };
    int recordFrame[RecordSchedule::capacity] {};
    // Bytes, not bits: the shares mark their strips side by side. A strip is done in this
    // block when it holds this block's mark, which is never 0.
    std::vector<std::uint8_t> processed;
    std::uint8_t processedMark { 0 };
    std::atomic<int> mixedChannelCount { 0 };
    std::atomic<std::uint64_t> sharedBlockCount { 0 };
    std::vector<StripTargets> keptTargets;
    // Moved by every change of the busses' places or of how many there are: the buffers laid
    // out anew (configure, the shares'), the ports and the submixers.
    std::uint64_t busLayout { 1 };
    std::vector<int> equalisedStrips;
    // The audio strips' groups, then one the submixers share.
    EqLanes lanes { audioLaneGroups + 1 };
    StripWorkers* workers { nullptr };
    int shareZeroMixed { 0 };
    // One per thread beside the audio thread, and their busses.
    std::vector<Share> shares;
    std::vector<float> sharePool;

    // Transport.
    bool playing { false };
    bool startPending { false };
    double startNanoseconds { -1 };
    // An immediate start waits this many blocks at most for the streams of the located position.
    static constexpr int streamWaitBlocks { 200 };
    int blocksWaited { 0 };
    std::int64_t position { 0 };  // song position of the block's first sample
    std::int64_t locate { 0 };  // where playback starts next
    int playFrom { 0 };  // first frame of the block that plays
    std::int64_t playedFrames { 0 };  // since the last start or locate
    double firstBlockNanoseconds { -1 };
    std::int64_t framesSinceFirst { 0 };
    double nanosecondsPerFrame { 1e9 / 48000 };
    bool insideRender { false };
    bool quiet { false };
    int silentChannels { 0 };
    // Moved by every change that may decide whether a channel sounds standing still: the
    // commands and events applied to the strips, records, the channel count, the ports and
    // a reset. Only the thread holding the processing lock moves it.
    std::uint64_t stripChanges { 0 };
    // The last block stood still and found every audio channel silent, with stripChanges
    // at stillChanges then; the channels whose input meter reads their input were these.
    bool channelsStill { false };
    std::uint64_t stillChanges { 0 };
    int stillMeteredCount { 0 };
    int stillMetered[audioLimit] {};
    double blockNanoseconds { 0 };
    std::int64_t lastTrigger { 0 };

    ClickGenerator clicks;
    std::atomic<double> blockLoad { 0.0 };
    std::atomic<std::uint64_t> recordTaken { 0 };
    std::atomic<std::uint64_t> renderedBlocks { 0 };

    struct Published {
        std::atomic<std::uint32_t> sequence { 0 };
        std::atomic<double> nanoseconds { 0 };
        std::atomic<std::int64_t> position { 0 };
        std::atomic<bool> playing { false };
        std::atomic<double> nanosecondsPerFrame { 1e9 / 48000 };
        std::atomic<std::int64_t> locate { 0 };
    } published;

    friend class Engine;
};

}  // namespace zsp
