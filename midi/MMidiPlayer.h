#pragma once

// The program-wide MIDI player: the playback walk over the MIDI tracks, 1 s
// ahead of the transport every 0.5 s. Each visited MIDI event becomes a pooled
// item at its global time (notes shortened by the setup's length adjustment)
// handed to the track's queue stamped with the walk's play mode; a track's
// bank and program go out when the track starts; the source tracks start with
// the transport, send their chase state again at a cycle jump and are reset at
// a part's end or at stop when the setup asks for it.

#include "engine/MPlayer.h"

#include <atomic>
#include <cstdint>

class CmObject;
class MMidiEvent;
class MMidiTrack;
class MMidiTrackEvent;
class PMidiEvent;

class MMidiPlayer : public MPlayer {
    TARVEX_CLASS(MMidiPlayer)

    static constexpr const char* hookName { "MMidiPlayer" };
    // The walk's timing: how far ahead it plays and how often it runs.
    static constexpr double lookAhead { 1.0 };
    static constexpr double interval { 0.5 };
    // The note length adjustment in ticks without a MIDI setup.
    static constexpr double defaultLengthAdjustmentTicks { -2.0 };
    static constexpr double ticksPerSecond { 480.0 };
    // MIDI setup options: reset a track when it is disarmed; at the end of
    // each part; at stop; align record parts to bars.
    static constexpr std::uint32_t resetOnDisarmOption { 0x2 };
    static constexpr std::uint32_t resetAtPartEndOption { 0x4 };
    static constexpr std::uint32_t resetAtStopOption { 0x8 };
    static constexpr std::uint32_t barAlignmentOption { 0x80 };
    // The setup's second flag word: bar alignment.
    static constexpr std::uint32_t barAlignmentFlag { 0x2 };
    // The setup's defaults.
    static constexpr std::uint32_t defaultSetupOptions { 0x83 };
    static constexpr std::uint32_t defaultSetupFlags { barAlignmentFlag };
    // The reset block goes out this long before the part ends.
    static constexpr double resetLead { 0.001 };

    // The first player made becomes the program's.
    MMidiPlayer();
    ~MMidiPlayer() override;
    MMidiPlayer(const MMidiPlayer&) = delete;
    MMidiPlayer& operator=(const MMidiPlayer&) = delete;
    static MMidiPlayer* get() { return current; }
    // The start-up and shut-down hooks: the program's player is made and destroyed.
    static bool startUp();
    static bool shutDown();

    // The walk plays MIDI track events only.
    static bool isMidiTrackEvent(const CmObject* trackEvent);
    bool acceptsTrack(const MEvent* event) const override;
    bool isTargetTrack(const MEvent* event) const override;
    double getLookAhead() const override { return lookAhead; }
    double getInterval() const override { return interval; }

    // The walk's hooks.
    PEvent* createPlayItem(const MContext* context, MEvent* event) override;
    void queueItem(MPlayState& state, const MContext* context, PEvent* item) override;
    void onTrackStart(MEvent* trackEvent, MPlayState& state, const MContext* context, std::int32_t mode) override;
    bool playEvent(MEvent* part, const MContext* context, double from, double to, MPlayState& state,
                   std::int32_t mode) override;
    void onCycleJump(MPlayState& state) override;

    // The item for an event at its global start and end (a new reference),
    // or null for a muted event.
    PMidiEvent* createMessage(const MMidiEvent* event, double globalStart, double globalEnd) const;
    // Stamps the walk's play mode and hands the item to the track's queue.
    void deliver(MMidiTrack* track, PMidiEvent* message, std::uint8_t playMode) const;
    // Bank and program of the track event, at the track's start in global time.
    void trackStart(MMidiTrackEvent* trackEvent, double globalStart, std::uint8_t playMode) const;
    // Every source track sends its chase state again at the time.
    void cycleJumpAt(double time);
    double getLengthAdjustment() const { return lengthAdjustment.load(std::memory_order_relaxed); }
    // The options words used without a MIDI setup.
    void setSetupOptions(std::uint32_t options) { setupOptions.store(options, std::memory_order_relaxed); }
    void setSetupFlags(std::uint32_t flags) { setupFlags.store(flags, std::memory_order_relaxed); }
    // The MIDI setup's flag, or the options word without a setup.
    bool hasOption(std::uint32_t option) const;
    // Both bar alignment settings are on.
    bool alignsToBars() const;

    // Transport listener: start starts every source track, then the walk's;
    // stop resets the tracks when the setup asks for it; locate chases the
    // events up to the left locator and takes the setup's length correction.
    bool start() override;
    bool stop() override;
    bool locate(const TTime& position) override;
    bool prepareLocate(const TTime& position) override;

    // Plays one track again from the position up to where the walk has
    // handed out; the other tracks' queues are left alone.
    void catchUpSource(MTrack* track, double position) override;
    // Song seconds up to which the walk has handed its items to the tracks.
    double getQueuedPosition();

protected:
    // A player of its own; with programPlayer false it never becomes the program's.
    explicit MMidiPlayer(bool programPlayer);
    // Seconds added to each note's length until the next locate.
    void setLengthAdjustment(double seconds) { lengthAdjustment.store(seconds, std::memory_order_relaxed); }

private:
    void sendThrough(MMidiTrack* track, PMidiEvent* message, double start, std::uint8_t playMode) const;
    // The setup's note length correction, or the default without a setup.
    void refreshLengthAdjustment();

    static inline MMidiPlayer* current { nullptr };

    // While a track catches up, the only track that takes items; under the walk's lock.
    MMidiTrack* onlyTrack { nullptr };

    // Refreshed at a locate on the transport's thread, read by the walk.
    std::atomic<double> lengthAdjustment { defaultLengthAdjustmentTicks / ticksPerSecond };
    std::atomic<std::uint32_t> setupOptions { defaultSetupOptions };
    std::atomic<std::uint32_t> setupFlags { defaultSetupFlags };
};
