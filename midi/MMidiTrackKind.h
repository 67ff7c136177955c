#pragma once

// The kind of track a dropped MIDI part gets: a new MIDI track named "MIDI"
// on the studio's default MIDI output, in the part's linear seconds when the
// part counts in seconds. Registered with the registry of track kinds.

#include "engine/MTrackKindFactory.h"

class MMidiTrackKind : public MTrackKindFactory {
public:
    // Parts counting in linear seconds (time domain kind 1).
    static constexpr int secondsKind { 1 };

    bool accepts(CmObject* templateObject, MRoot* root) override;
    MEvent* create(CmObject* templateObject, MRoot* root) override;

    // The one kind registered at load.
    static MMidiTrackKind& get();
};
