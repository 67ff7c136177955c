#pragma once

// The automation object every automation track embeds: the Read and Write
// switches of the automated controller, bound to the track.

#include "devices/PAutomation.h"

class MAutomationTrack;
class PController;

class MAutomation : public PAutomation {
    TARVEX_CLASS(MAutomation)
public:
    MAutomation() = default;
    explicit MAutomation(MAutomationTrack* track) : track(track) { }

    // A controller that goes takes the track's binding with it.
    void controllerRemoved(PController* removed) override;
    MAutomationTrack* getTrack() const { return track; }

private:
    MAutomationTrack* track { nullptr };
};
