#include "midi/MQuantLengthsCommand.h"

#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MContext.h"
#include "engine/MRoot.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiNoteSet.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MNoteQuantizeCommand.h"
#include "midi/PMidiLengthSnap.h"

#include <vector>

TARVEX_DEFINE_CLASS(MQuantLengthsCommand, MMacroCommand, 0)

namespace {

double snappedLength(const void* rule, const MContext& inner, const MMidiNote* note) {
    const auto* snap = static_cast<const PMidiLengthSnap*>(rule);
    const TSignatureTrack* signatures = inner.getRoot() ? inner.getRoot()->getSignatureTrack() : nullptr;
    const double played = note->getLength() + note->getLengthShift();
    if (inner.getTimeDomain().isMusical()) {
        const double startTicks = inner.addOrigin(note->getStart());
        return snap->snapLength(startTicks, signatures, played);
    }
    const double startSeconds = inner.getStart(note);
    const double lengthSeconds = inner.toGlobal(note->getStart() + played) - startSeconds;
    const double startTicks = inner.secondsToTicks(startSeconds);
    const double lengthTicks = inner.secondsToTicks(startSeconds + lengthSeconds) - startTicks;
    const double snapped = snap->snapLength(startTicks, signatures, lengthTicks);
    return inner.toLocal(inner.ticksToSeconds(startTicks + snapped)) - note->getStart();
}

double fixedLength(const void* rule, const MContext&, const MMidiNote*) {
    return *static_cast<const double*>(rule);
}

}  // namespace

MQuantLengthsCommand::MQuantLengthsCommand(MMidiPartEvent* part, const PMidiLengthSnap* snap, const MContext* context) {
    build(part, snap ? context : nullptr, &snappedLength, snap);
}

MQuantLengthsCommand::MQuantLengthsCommand(MMidiPartEvent* part, double length, const MContext* context) {
    build(part, context, &fixedLength, &length);
}

void MQuantLengthsCommand::build(MMidiPartEvent* part, const MContext* context, LengthOf lengthOf, const void* rule) {
    std::vector<MMidiNote*> notes;
    if (!part || !MMidiNoteSet::collectNotes(part->getNode(), true, notes)) {
        setFlag(keepForUndoFlag, false);
        return;
    }
    if (!context) return;
    FSharedHolder<MContext> inner(new MContext(context, part));
    for (MMidiNote* note : notes) {
        const double length = lengthOf(rule, *inner, note);
        if (length == note->getLength()) continue;
        append(new MNoteQuantizeCommand(note, part->getNode(), length, MNoteQuantizeCommand::lengthMode));
    }
}
