#pragma once

// The project's track mixer shows the channels its tracks contribute: every MIDI track's
// mixer channel, in track order. Kept in step with the tracks while the mixer is shown.

class MRoot;

class PTrackMixerChannels {
public:
    // The root's track mixer holds exactly its MIDI tracks' channels afterwards; its window,
    // when open, hears of a change once. False without a track mixer.
    static bool follow(MRoot* root);
};
