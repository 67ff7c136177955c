#pragma once

// Reads and changes the markers of an audio clip. While it is open the clip
// counts as being edited; a writer that changed the loop range writes it back
// into the file's first region when it closes, so other programs see it.

#include "engine/MListAccessor.h"

class MMarkerEvent;
class PAudioClip;

class MAudioClipAccessor : public MListAccessor {
    TARVEX_CLASS(MAudioClipAccessor)

    MAudioClipAccessor() = default;
    // On the first marker, locked as the mode says.
    MAudioClipAccessor(PAudioClip* clip, std::int32_t mode);
    ~MAudioClipAccessor() override;

    // Each change marks the markers as changed for the write-back.
    bool insert(MEvent* event) override;
    bool remove(MEvent* event) override;
    bool removeCurrent() override;

    // The first marker event whose ID is the type, or null.
    MMarkerEvent* findMarker(std::int32_t type) const;
    // Removes and inserts it again at the position, so the list stays sorted.
    void moveMarker(MEvent* marker, double position);

    bool hasChangedMarkers() const { return markersChanged; }

private:
    PAudioClip* clip { nullptr };  // not retained: the caller holds it while the accessor lives
    bool markersChanged { false };
};
