#pragma once

// What the keyboard column asks of the note display beside it: selecting the
// notes of one pitch and the track whose output plays a pressed key.

class MMidiTrack;

class PMidiKeyTarget {
public:
    virtual ~PMidiKeyTarget() = default;

    // When the selection is an event selection: hides and empties it, adds
    // every note of the part at the pitch and shows it; false otherwise.
    virtual bool selectNotesAtPitch(int pitch) = 0;
    // The part's track, or null.
    virtual MMidiTrack* getPartTrack() const = 0;
};
