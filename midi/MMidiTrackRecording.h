#pragma once

// What an MMidiTrack keeps while it records: the part that grows, its
// context, the root's shared record step, the cycle lap, the overwrite state
// and the notes whose note-off has not arrived. One lock guards it all; the
// input thread, the transport's timer thread and the GUI thread take it.

#include "collect/FSharedHolder.h"
#include "engine/MContext.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"

#include <cstdint>
#include <mutex>
#include <vector>

class MMacroCommand;

struct MMidiTrackRecording {
    // Overwrite states.
    static constexpr std::int16_t noNewLap { 0 };
    static constexpr std::int16_t newLap { 1 };
    static constexpr std::int16_t newLapWithHeldNotes { 2 };

    std::recursive_mutex lock;
    FSharedHolder<MMidiPartEvent> part;
    FSharedHolder<MContext> partContext;
    MMacroCommand* macro { nullptr };
    std::int32_t lap { 0 };
    double lastTime { 0.0 };
    std::int16_t overwriteState { noNewLap };
    // Held notes: inside the part (part-local times) while it records, else
    // with their start in song seconds.
    std::vector<FSharedHolder<MMidiNote>> held;
    bool listening { false };
};
