#pragma once

// Drags the start or end edge of an event, and with it the same edge of the
// other selected events, in a time view. While the mouse is held the events
// are drawn live from the edges this object holds; the model changes only
// when the view performs the "Size" action the finish sends.

#include "collect/FSharedHolder.h"
#include "graphed/GSizeManipulator.h"

#include <cstdint>
#include <vector>

class MContext;
class MEditContext;
class MEvent;
class MTimeView;
class MTimeViewFinder;
class PTrackView;
class UDrawPort;

class PSizeEventManipulator : public GSizeManipulator {
    TARVEX_CLASS(PSizeEventManipulator)

    // Options.
    static constexpr std::uint32_t contentModeOption { 0x2 };
    static constexpr std::uint32_t clampBeforeSnapOption { 0x4 };
    static constexpr int defaultLiveLimit { 20 };
    static constexpr int stateGrowth { 25 };
    // Lanes leave events with this mark to the manipulator's own drawing.
    static constexpr std::uint16_t transientFlag { 0x8000 };

    // What the drag started from, and where the event's edge is now.
    struct EventState {
        MEvent* event { nullptr };
        MEditContext* context { nullptr };  // retained by the state list's holder
        double start { 0.0 };
        double offset { 0.0 };
        double length { 0.0 };
        // The overlap priority the event had; it is drawn by it unless it is on top.
        std::int32_t number { 0 };
        double delta { 0.0 };
        // Global seconds of the live edge; the saved edge until the first move.
        double liveEdge { 0.0 };
    };

    PSizeEventManipulator() = default;
    PSizeEventManipulator(MTimeView* view, const UPoint& start, std::uint32_t mode, const URect& objectRect,
                          const URect& limit, MEvent* event, bool contentMode, MTimeViewFinder* finder);
    ~PSizeEventManipulator() override;

    bool track() override;
    void getNewRect(URect& out) const override { out = newRect; }

    void addEvent(MEvent* event, MEditContext* context);
    void setLiveLimit(int count) { liveLimit = count; }
    bool isContentMode() const { return options & contentModeOption; }
    void setOptions(std::uint32_t bits) { options = bits; }
    const std::vector<EventState>& getStates() const { return states; }
    int getLiveCount() const { return liveCount; }
    double getReferenceEdge() const { return referenceEdge; }
    bool isMusical() const;
    // With "Delete Overlaps" the live events are drawn on top of what they
    // will cover, unless Shift (which keeps overlaps) is held.
    bool isLiveOnTop() const { return liveOnTop; }

private:
    class LiveGuard;

    MEditContext* contextOf(MEvent* event) const;
    MTimeView* timeView() const;
    bool startEdge() const { return getMode() & leftEdge; }
    double edgeOf(const MEvent* event, MEditContext* context) const;
    double toReferenceUnits(double seconds, MEditContext* context) const;
    double fromReferenceUnits(double units, MEditContext* context) const;
    void saveState(MEvent* event, MEditContext* context);
    void computeReferenceEdge();
    void collectSelection();
    bool step(const UPoint& mouse, double& lastTime, UPoint& lastEdge);
    void applyLive(double time);
    void drawLive();
    URect liveRect(const EventState& state, double edge) const;
    void showTime(double time);
    void followShift();
    void drawCovering(PTrackView* lane, const EventState& state, UDrawPort& port, const URect& box,
                      const URect& visible);

    std::uint32_t options { 0 };
    URect newRect;
    FSharedHolder<MTimeViewFinder> finder;
    std::vector<EventState> states;
    std::vector<FSharedHolder<MEditContext>> heldContexts;
    double referenceEdge { 0.0 };
    int liveLimit { defaultLiveLimit };
    int liveCount { 0 };
    bool moved { false };
    bool deleteOverlaps { false };
    bool liveOnTop { false };
};
