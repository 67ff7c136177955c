#include "midi/MLegatoCommand.h"

#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MContext.h"
#include "engine/MLengthCommand.h"
#include "engine/MRoot.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiNoteSet.h"
#include "midi/MMidiPartEvent.h"
#include "midi/PMidiSetup.h"
#include "transport/TSignatureTrack.h"

#include <algorithm>
#include <cmath>
#include <vector>

TARVEX_DEFINE_CLASS(MLegatoCommand, MMacroCommand, 0)

namespace {

// The signature track's mode for the next bar line, with no threshold.
constexpr int nextBarLine { 2 };

struct Target {
    double position { 0.0 };
    bool samePitch { false };
    bool last { false };
};

// The first later note that starts elsewhere, and whether a note of the
// same pitch starts there.
Target nextStart(const MMidiNote* note) {
    Target target;
    const MMidiEvent* next = note->nextOfKind();
    while (next && next->getStart() == note->getStart()) next = next->nextOfKind();
    if (!next) {
        target.last = true;
        return target;
    }
    target.position = next->getStart();
    for (const MMidiEvent* at = next; at && at->getStart() == target.position; at = at->nextOfKind())
        if (at->getData1() == note->getData1()) target.samePitch = true;
    return target;
}

double nextBarOf(const MContext& inner, const MMidiNote* note, double partEnd) {
    const TSignatureTrack* signatures = inner.getRoot() ? inner.getRoot()->getSignatureTrack() : nullptr;
    const auto ticks = static_cast<std::int32_t>(std::trunc(inner.secondsToTicks(inner.getEnd(note))));
    const std::int32_t bar = signatures ? signatures->snapToBar(ticks, nextBarLine, 0) : ticks;
    return std::min(inner.toLocal(inner.ticksToSeconds(bar)), partEnd);
}

}  // namespace

double MLegatoCommand::legatoLength(double start, double length, double target, double overlap, bool samePitch) {
    if (samePitch) return overlap >= 0.0 ? target - start - 1.0 : target - start + overlap;
    if (overlap <= 0.0) return target - start + overlap;
    return std::max(length, target - start + overlap);
}

MLegatoCommand::MLegatoCommand(MMidiPartEvent* part, const MContext* context) {
    std::vector<MMidiNote*> notes;
    if (!part || !MMidiNoteSet::collectNotes(part->getNode(), true, notes)) {
        setFlag(keepForUndoFlag, false);
        return;
    }
    if (!context) return;
    FSharedHolder<MContext> inner(new MContext(context, part));
    const double partEnd = inner->toLocal(context->getEnd(part));
    const PMidiSetup* setup = PMidiSetup::getSetup();
    const double overlap = setup ? setup->legatoOverlap : 0;
    for (MMidiNote* note : notes) {
        Target target = nextStart(note);
        double noteOverlap = overlap;
        if (target.last) {
            target.position = nextBarOf(*inner, note, partEnd);
            noteOverlap = std::min(overlap, 0.0);
        }
        const double length =
            legatoLength(note->getStart(), note->getLength(), target.position, noteOverlap, target.samePitch);
        if (length != note->getLength()) append(new MLengthCommand(note, inner.get(), length));
    }
}
