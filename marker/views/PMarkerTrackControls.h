#pragma once

// The header of the marker lane: the track's name and a switch between
// musical and linear time for the track's markers; switching converts every
// marker in one undoable step.

#include "timeedit/PTrackControls.h"

#include <cstdint>

class MMarkerTrackEvent;
class UValue;
class USwitch;

class PMarkerTrackControls : public PTrackControls {
    TARVEX_CLASS(PMarkerTrackControls)

    static constexpr int panelWidth { 160 };
    static constexpr int panelHeight { 35 };
    static constexpr int nameFontIndex { 5 };
    static constexpr int switchBitmapId { 18135 };
    static constexpr std::int32_t switchTag { 1000 };
    static constexpr const char* toggleTitle { "Toggle Timebase" };

    PMarkerTrackControls() = default;
    explicit PMarkerTrackControls(MMarkerTrackEvent* track);
    ~PMarkerTrackControls() override;

    CmObject* clone() const override { return nullptr; }
    // From the track's node: the switch shows the track's time base. From the switch:
    // the track converts to the other time base.
    void update(CmObject* sender, FChangeMessage message) override;

    USwitch* getSwitch() const { return timeBaseSwitch; }
    UValue* getSwitchValue() const { return switchValue; }

    static CmObject* makeControls(CmObject* model, CmObject* argument);

private:
    void showTimeBase();
    void toggleTimeBase();

    MMarkerTrackEvent* markerTrack { nullptr };  // retained
    UValue* switchValue { nullptr };  // owned
    USwitch* timeBaseSwitch { nullptr };
    bool showing { false };
};
