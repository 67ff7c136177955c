#include "midi/MDeleteDoublesCommand.h"

#include "collect/FClass.h"
#include "engine/MRemoveCommand.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiNoteSet.h"
#include "midi/MMidiPartEvent.h"

#include <algorithm>
#include <vector>

TARVEX_DEFINE_CLASS(MDeleteDoublesCommand, MMacroCommand, 0)

MDeleteDoublesCommand::MDeleteDoublesCommand(MMidiPartEvent* part) {
    std::vector<MMidiNote*> notes;
    if (!part || !MMidiNoteSet::collectNotes(part->getNode(), false, notes)) {
        setFlag(keepForUndoFlag, false);
        return;
    }
    std::vector<MMidiEvent*> doubles;
    for (const MMidiNote* note : notes) {
        for (MMidiEvent* next = note->nextOfKind(); next && next->getStart() == note->getStart();
             next = next->nextOfKind()) {
            const bool collected = std::find(doubles.begin(), doubles.end(), next) != doubles.end();
            if (next->getData1() == note->getData1() && !collected) doubles.push_back(next);
        }
    }
    for (MMidiEvent* twin : doubles) {
        twin->setSelected(false);
        append(new MRemoveCommand(twin, part->getNode()));
    }
}
