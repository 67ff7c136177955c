#pragma once

// What fade and crossfade renders share: the state word the GUI thread and
// the job thread exchange, the output stream, the live count of queued jobs,
// the hand-over to the job thread and the failure end.

#include "collect/FJob.h"
#include "collect/FSharedHolder.h"
#include "collect/FThreadShared.h"

#include <atomic>
#include <cstdint>

class AudioAccessor;
class AudioFile;
class AudioStream;

class MFadeRenderJob : public FThreadShared, public FJob {
    TARVEX_CLASS(MFadeRenderJob)

    // State bits.
    static constexpr std::uint16_t stopped { 0x01 };
    static constexpr std::uint16_t released { 0x02 };
    static constexpr std::uint16_t synchronous { 0x04 };
    static constexpr std::uint16_t finished { 0x08 };
    // Frames per transfer.
    static constexpr std::int64_t blockFrames { 8192 };

    // A queued job counts as live until it is destroyed.
    explicit MFadeRenderJob(bool queued);
    MFadeRenderJob(const MFadeRenderJob&) = delete;
    MFadeRenderJob& operator=(const MFadeRenderJob&) = delete;
    ~MFadeRenderJob() override;

    CmObject* clone() const override { return nullptr; }

    // FJob: the job thread renders, then lets go of its reference.
    void run(void* argument) override;
    void finish() override;
    void cancel() override { stop(); }

    // Told to stop unless finished.
    void stop();
    std::uint16_t getState() const { return state.load(std::memory_order_acquire); }
    bool hasState(std::uint16_t bits) const { return (getState() & bits) != 0; }
    AudioStream* getOutput() const { return output.get(); }
    AudioFile* getOutputFile() const;
    std::int64_t getLength() const { return length; }

    // Creates the job's file (GUI thread); false when it cannot be made.
    virtual bool createOutputFile() = 0;
    // Queues the job on the program's job thread; false without one.
    static bool queue(MFadeRenderJob* job);
    // The failure end: stopped, an output file closed and queued for deletion, the job list left.
    void fail();
    // The failure end of a job the job thread never took (GUI thread).
    void abandon();
    // Renders on the caller's thread into memory or a file of its own; a new reference or null.
    AudioStream* renderAtOnce(bool inMemory);
    // GUI thread, at idle time: the finished file replaces the old one.
    virtual void takeOver() = 0;

    // Queued jobs in existence.
    static int getLiveCount() { return liveJobs.load(std::memory_order_acquire); }

protected:
    // Float frames of a stream, as the renders read and write them.
    static void useFloatFrames(AudioAccessor& accessor);
    // Writes the output in full; false on failure or when stopped.
    virtual bool render() = 0;
    // A stream of the job's format in memory, for renders at once.
    virtual AudioStream* makeMemoryOutput() = 0;
    // A file of the job's format without a project, for renders at once.
    virtual AudioFile* makeTemporaryFile() = 0;
    virtual void leaveJobList() = 0;
    void setOutput(AudioStream* stream, bool open);
    // The output is open for writing and an accessor takes over that open.
    bool takeOutputOpen();
    void addState(std::uint16_t bits) { state.fetch_or(bits, std::memory_order_acq_rel); }
    // The sample of an output channel in a frame of another channel count: the
    // same channel, a mono source's one channel, else silence.
    static float sampleFor(const float* frame, int channels, int channel) {
        if (channel < channels) return frame[channel];
        return channels == 1 ? frame[0] : 0.0f;
    }

    std::int64_t length { 0 };

private:
    static inline std::atomic<int> liveJobs { 0 };
    std::atomic<std::uint16_t> state { 0 };
    FSharedHolder<AudioStream> output;
    bool outputOpen { false };
    bool counted { false };
};
