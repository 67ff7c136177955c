#pragma once

// The colours a track takes: the Colorize Selected Tracks menu's table, and the one a new
// track is given from it, so that no new lane starts black.

#include "engine/MTrackEvent.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

class PTrackColors {
public:
    // 0xRRGGBB, in the order of the menu's items.
    static constexpr std::uint32_t values[] { 0xFFFFFF, 0xA41B00, 0x2F9D4E, 0x29733E, 0x00F645, 0x3C3CB7,
                                              0x375F82, 0x97CFBE, 0xA681D0, 0x7E629E, 0xD0A8FF, 0xFFF867,
                                              0xE6D900, 0xFFFBA3, 0xFF7C11, 0xCD5B00, 0xFFAB66 };
    static constexpr std::size_t count { std::size(values) };

    // The colour of the track at a place in the track list: the table's colours in turn, white
    // left out, since a white lane shows no colour at all.
    static constexpr std::uint32_t forNewTrack(int place) {
        const std::size_t shades = count - 1;
        const std::size_t turn = place < 0 ? 0 : static_cast<std::size_t>(place) % shades;
        return values[1 + turn];
    }

    // A track made just now has no colour (0, which lanes draw black): it takes the colour of
    // its place. A track that has one keeps it, so a copy shows its source's colour; tracks
    // read from a project never come here and keep theirs, none included.
    static void colourNewTrack(MEvent* track, int place) {
        auto* trackEvent = dynamic_cast<MTrackEvent*>(track);
        if (trackEvent && trackEvent->getFirstValue() == 0)
            trackEvent->setFirstValue(static_cast<std::int32_t>(forNewTrack(place)));
    }
};
