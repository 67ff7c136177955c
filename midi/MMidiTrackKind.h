#pragma once

// The kind of track a dropped MIDI part gets: a new MIDI track named "MIDI"
// on the studio's default MIDI output, in the part's linear seconds when the
// part counts in seconds. Registered with the registry of track kinds; the
// same start-up hook offers the program's track type "MIDI".

#include "engine/MTrackKindFactory.h"

class PComponentRegistry;

class MMidiTrackKind : public MTrackKindFactory {
public:
    // Parts counting in linear seconds (time domain kind 1).
    static constexpr int secondsKind { 1 };

    bool accepts(CmObject* templateObject, MRoot* root) override;
    MEvent* create(CmObject* templateObject, MRoot* root) override;

    // The one kind registered at load.
    static MMidiTrackKind& get();
    // The track type's factory: a MIDI track event named "MIDI" on the studio's
    // default MIDI output, counting in the project's bars and beats (its tempo
    // and signature tracks) when the argument is a project root.
    static CmObject* createTrackType(CmObject* root);
    // Offers the track type "MIDI" in the registry's track types, without limit.
    static bool registerTrackType(PComponentRegistry* registry);
};
