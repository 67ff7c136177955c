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
    if (!part || !MMidiNoteSet::collectShiftedNotes(part->getNode(), notes)) {
        setFlag(keepForUndoFlag, false);
        return;
    }
    for (MMidiNote* note : notes) append(new MUndoQuantizeSizeCommand(note, part->getNode()));
}
