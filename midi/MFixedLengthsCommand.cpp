#include "midi/MFixedLengthsCommand.h"

#include "collect/FClass.h"
#include "engine/MLengthCommand.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiNoteSet.h"
#include "midi/MMidiPartEvent.h"

#include <vector>

TARVEX_DEFINE_CLASS(MFixedLengthsCommand, MMacroCommand, 0)

MFixedLengthsCommand::MFixedLengthsCommand(MMidiPartEvent* part, double length) {
    std::vector<MMidiNote*> notes;
    if (!part || !MMidiNoteSet::collectNotes(part->getNode(), true, notes)) {
        setFlag(keepForUndoFlag, false);
        return;
    }
    for (MMidiNote* note : notes) {
        if (note->getLength() == length) continue;
        append(new MLengthCommand(note, part->getNode(), length));
    }
}
