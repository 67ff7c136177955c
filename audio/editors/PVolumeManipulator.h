#pragma once

// Drags the volume of one or more audio events up and down by the volume
// handle of one of them: every event follows the mouse at once by the same
// amount, the loudest stopping the others at +6 dB and the quietest at
// silence, and the release makes the whole change one "Volume" undo step.

#include "collect/CmArray.h"
#include "graphed/GManipulator.h"

#include <vector>

class MAudioEvent;

class PVolumeManipulator : public GManipulator {
    TARVEX_CLASS(PVolumeManipulator)

    static constexpr int listGrowth { 10 };
    // The event's rectangle leaves this much above and below the volume's span.
    static constexpr int rectInset { 2 };
    static constexpr double maximumDecibels { 6.0 };
    static constexpr const char* undoTitle { "Volume" };

    PVolumeManipulator() = default;
    PVolumeManipulator(GViewer* view, const UPoint& start);

    CmObject* clone() const override;
    // The pressed event first; the event is referenced, not owned.
    void addEvent(MAudioEvent* event);
    // False without a view or without a rectangle of the first event in it.
    bool track() override;
    // The command was made when the drag ended.
    bool finish() override { return true; }

    int getEventCount() const { return events.getCount(); }
    MAudioEvent* getEvent(int index) const;
    float getStartVolume(int index) const;
    // The delta of the last change applied (fractions of the span, upward positive).
    double getAppliedDelta() const { return applied; }
    // The largest volume a drag reaches: +6 dB.
    static double upperLimit();
    // The delta limited so that no event passes +6 dB or falls below 0.
    double limitDelta(double delta) const;

private:
    void apply(double delta);
    void record();

    CmArray events { 0, listGrowth };  // not retained: their nodes hold them
    std::vector<float> startVolumes;
    double applied { 0.0 };
};
