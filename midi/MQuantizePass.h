#pragma once

// What one quantize pass over a MIDI part works with: the part's notes (the selection honoured),
// the quantize setting, the part's own time context and the project's signatures.

#include "collect/FSharedHolder.h"
#include "engine/MContext.h"

#include <vector>

class MMidiNote;
class MMidiPartEvent;
class MMidiQuantize;
class PMidiSetup;
class TSignatureTrack;

struct MQuantizePass {
    enum class Opening { noNotes, noSetting, ready };

    // noNotes: the part gives no notes (the command is not kept for undo); noSetting: no MIDI setup
    // or no outer context, nothing to do.
    Opening open(MMidiPartEvent* part, const MContext* context);

    std::vector<MMidiNote*> notes;
    PMidiSetup* setup { nullptr };
    const MMidiQuantize* quantize { nullptr };
    FSharedHolder<MContext> inner;
    const TSignatureTrack* signatures { nullptr };
};
