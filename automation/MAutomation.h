#pragma once

// The automation object every automation track embeds: the Read and Write switches of the
// automated controller, bound to the track.

#include "devices/PAutomation.h"

class MAutomationTrack;
class PController;

class MAutomation : public PAutomation {
    TARVEX_CLASS(MAutomation)
public:
    static constexpr std::int32_t writeTag { 4015 };
    static constexpr std::int32_t readTag { 4016 };

    MAutomation() = default;
    explicit MAutomation(MAutomationTrack* track) : track(track) { }

    void setWrite(bool on) override { writing = on; }
    void setRead(bool on) override { reading = on; }
    bool getWrite() const { return writing; }
    bool getRead() const { return reading; }
    // Recording belongs to the automation player; the data model keeps no values here.
    void recordValue(double, std::int32_t, float, bool) override { }
    void controllerRemoved(PController* removed) override;
    void setController(PController* newController) { controller = newController; }
    PController* getController() const { return controller; }
    MAutomationTrack* getTrack() const { return track; }

private:
    MAutomationTrack* track { nullptr };
    PController* controller { nullptr };
    bool writing { false };
    bool reading { false };
};
