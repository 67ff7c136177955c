#pragma once

// The accessor of a track list: a list accessor whose insertions append,
// keeping the tracks in the order the user put them.

#include "engine/MListAccessor.h"

class MTrackList;

class MTrackListAccessor : public MListAccessor {
    TARVEX_CLASS(MTrackListAccessor)

    MTrackListAccessor() = default;
    MTrackListAccessor(MTrackList* list, std::int32_t mode);

    // Appends; parent, root, changed range and the contents flag as any insertion.
    bool insert(MEvent* event) override;
};
