#include "midi/MFreezeQuantizeCommand.h"

#include "collect/FClass.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiNoteSet.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MNoteFreezeCommand.h"

#include <vector>

TARVEX_DEFINE_CLASS(MFreezeQuantizeCommand, MMacroCommand, 0)

MFreezeQuantizeCommand::MFreezeQuantizeCommand(MMidiPartEvent* part) {
    std::vector<MMidiNote*> notes;
    if (!part || !MMidiNoteSet::collectShiftedNotes(part->getNode(), notes)) {
        setFlag(keepForUndoFlag, false);
        return;
    }
    for (MMidiNote* note : notes) append(new MNoteFreezeCommand(note, part->getNode()));
}
