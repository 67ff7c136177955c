#include "midi/MUndoQuantizeCommand.h"

#include "collect/FClass.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiNoteSet.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MUndoQuantizeSizeCommand.h"

#include <vector>

TARVEX_DEFINE_CLASS(MUndoQuantizeCommand, MMacroCommand, 0)

MUndoQuantizeCommand::MUndoQuantizeCommand(MMidiPartEvent* part) {
    std::vector<MMidiNote*> notes;
    if (!part || !MMidiNoteSet::collectNotes(part->getNode(), false, notes)) {
        setFlag(keepForUndoFlag, false);
        return;
    }
    for (MMidiNote* note : notes)
        if (note->getStartShift() != 0.0 || note->getLengthShift() != 0.0)
            append(new MUndoQuantizeSizeCommand(note, part->getNode()));
}
