#include "midi/MQuantizeEndsCommand.h"

#include "collect/FClass.h"
#include "engine/MContext.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MNoteQuantizeCommand.h"
#include "midi/MQuantizePass.h"
#include "midi/PMidiSetup.h"

#include <vector>

TARVEX_DEFINE_CLASS(MQuantizeEndsCommand, MMacroCommand, 0)

MQuantizeEndsCommand::MQuantizeEndsCommand(MMidiPartEvent* part, const MContext* context) {
    MQuantizePass pass;
    const MQuantizePass::Opening opening = pass.open(part, context);
    if (opening == MQuantizePass::Opening::noNotes) setFlag(keepForUndoFlag, false);
    if (opening != MQuantizePass::Opening::ready) return;
    const MMidiQuantize* quantize = pass.quantize;
    MContext* inner = pass.inner.get();
    const TSignatureTrack* signatures = pass.signatures;
    for (MMidiNote* note : pass.notes) {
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
