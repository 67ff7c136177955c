#include "midi/MQuantizeEndsCommand.h"

#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MContext.h"
#include "engine/MRoot.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiNoteSet.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MNoteQuantizeCommand.h"
#include "midi/PMidiSetup.h"

#include <vector>

TARVEX_DEFINE_CLASS(MQuantizeEndsCommand, MMacroCommand, 0)

MQuantizeEndsCommand::MQuantizeEndsCommand(MMidiPartEvent* part, const MContext* context) {
    PMidiSetup* setup = PMidiSetup::getSetup();
    std::vector<MMidiNote*> notes;
    if (!part || !MMidiNoteSet::collectNotes(part->getNode(), true, notes)) {
        setFlag(keepForUndoFlag, false);
        return;
    }
    if (!setup || !context) return;
    const MMidiQuantize* quantize = setup->getQuantize();
    FSharedHolder<MContext> inner(new MContext(context, part));
    const TSignatureTrack* signatures = context->getRoot() ? context->getRoot()->getSignatureTrack() : nullptr;
    for (MMidiNote* note : notes) {
        const double start = inner->getStart(note);
        const double playedEnd = inner->toGlobal(note->getStart() + note->getLength() + note->getLengthShift());
        const double end = inner->secondsToTicks(playedEnd);
        double newEnd = inner->ticksToSeconds(quantize->quantize(end, signatures, MMidiQuantize::nearestLine));
        if (newEnd <= start)
            newEnd = inner->ticksToSeconds(quantize->quantize(end, signatures, MMidiQuantize::lineAfter));
        if (newEnd <= start) continue;
        const double length = inner->toEventLength(note, newEnd - start);
        if (length == note->getLength()) continue;
        append(new MNoteQuantizeCommand(note, part->getNode(), length, MNoteQuantizeCommand::lengthMode));
    }
}
