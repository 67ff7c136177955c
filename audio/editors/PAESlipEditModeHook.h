#pragma once

// While the content of an audio event is slipped, the transport's time display
// shows where the event's sync point now lies on the time line.

#include "graphed/GManipulationHook.h"

class GManipulator;
class MAudioEvent;
class MContext;

class PAESlipEditModeHook : public GManipulationHook {
    TARVEX_CLASS(PAESlipEditModeHook)

    // The factory's hook: no event, shows nothing.
    PAESlipEditModeHook() = default;
    // Neither is retained: the manipulation that owns the hook lives within their lives.
    PAESlipEditModeHook(MContext* context, MAudioEvent* event) : event(event), context(context) { }
    PAESlipEditModeHook(const PAESlipEditModeHook& other) = default;

    CmObject* clone() const override { return new PAESlipEditModeHook(*this); }
    // The audio lanes and the audio part editor alike: a slip of an audio event that
    // starts in edit mode while the transport stands gets a hook on the view's context.
    static void attachWhileEditing(GManipulator* made, MContext* context);
    // Every phase alike; the phase and the point do not matter.
    void onPhase(GManipulator* manipulator, const UPoint& point) override;

    // The sync point's global position with the content at that offset (the event's units).
    double syncPointPosition(double offset) const;
    double getLastShown() const { return lastShown; }

protected:
    // The transport device shows it, held against the clock for a moment.
    virtual void show(double seconds);

private:
    MAudioEvent* event { nullptr };
    MContext* context { nullptr };
    double lastShown { -1.0 };
};
