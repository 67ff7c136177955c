#pragma once

// The program-wide automation player: it walks the automation tracks 5 s ahead of the
// transport, refilled every second, and turns each point into a ramp to the next point of
// its parameter (or a hold of a week after the last), queued on its track. At a locate the
// tracks chase the values due there; at a cycle jump they send all their values again.

#include "engine/MPlayer.h"

class CmObject;
class MAutomationTrack;

class MAutomationPlayer : public MPlayer {
    TARVEX_CLASS(MAutomationPlayer)

    static constexpr const char* hookName { "MAutomationPlayer" };
    static constexpr double lookAhead { 5.0 };
    static constexpr double interval { 1.0 };
    // The end of a hold after a parameter's last point: one week.
    static constexpr double holdEnd { 604800.0 };

    // The first player made becomes the program's.
    MAutomationPlayer();
    ~MAutomationPlayer() override;
    MAutomationPlayer(const MAutomationPlayer&) = delete;
    MAutomationPlayer& operator=(const MAutomationPlayer&) = delete;

    static MAutomationPlayer* get() { return current; }
    static bool startUp();
    static bool shutDown();
    static bool isAutomationTrackEvent(const CmObject* event);

    bool acceptsTrack(const MEvent* event) const override;
    bool isTargetTrack(const MEvent* event) const override;
    double getLookAhead() const override { return lookAhead; }
    double getInterval() const override { return interval; }
    // The ramp from the point to the next one of its parameter, at global times.
    PEvent* createPlayItem(const MContext* context, MEvent* event) override;
    // Every track sends all its values at the left locator of the new pass.
    void onCycleJump(MPlayState& state) override;
    // Every track notes the stop, for the touches still open.
    bool stop() override;
    // The generic locate, then every track chases the values due at the position.
    bool prepareLocate(const TTime& position) override;
    // The same for one track alone: its queue walked again and its values due there chased.
    void locateSource(MAutomationTrack* track, double position);
    // While one track is located, the others' items are left out.
    void queueItem(MPlayState& state, const MContext* context, PEvent* item) override;

private:
    static MAutomationPlayer* current;
    MTrack* onlyTrack { nullptr };
};
