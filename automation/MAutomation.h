#pragma once

// The automation object every automation track embeds: the Read and Write
// switches of the automated controller, bound to the track.

#include "devices/PAutomation.h"

#include <cstdint>

class MAutomationTrack;
class PController;

class MAutomation : public PAutomation {
    TARVEX_CLASS(MAutomation)
public:
    MAutomation() = default;
    explicit MAutomation(MAutomationTrack* track) : track(track) { }

    // A controller that goes takes the track's binding with it.
    void controllerRemoved(PController* removed) override;
    // Any change of Write readies the track for recording.
    void setWrite(bool on) override;
    // Read switched plays the values due at the transport's position at once.
    void setRead(bool on) override;
    // With Write on, while the transport runs or with exactly Shift and Alt held, the value
    // is recorded; otherwise it only becomes the entry value of a parameter without points.
    void recordValue(double time, std::int32_t tag, float value, bool touching) override;
    // The track's ramps due before the end of the block (seconds) reach the controller.
    void playRange(double from, double to) override;
    MAutomationTrack* getTrack() const { return track; }

private:
    MAutomationTrack* track { nullptr };
};
