#include "midi/MDeleteContCommand.h"

#include "collect/FClass.h"
#include "engine/MRemoveCommand.h"
#include "midi/MMidiAfterTouch.h"
#include "midi/MMidiController.h"
#include "midi/MMidiNoteSet.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiPitchBend.h"
#include "midi/MMidiPolyPressure.h"

#include <vector>

TARVEX_DEFINE_CLASS(MDeleteContCommand, MMacroCommand, 0)

namespace {

bool isContinuous(const MMidiEvent* event) {
    const std::uint8_t status = event->getStatus();
    return status == MMidiPolyPressure::status || status == MMidiController::status ||
           status == MMidiAfterTouch::status || status == MMidiPitchBend::status;
}

}  // namespace

MDeleteContCommand::MDeleteContCommand(MMidiPartEvent* part) {
    std::vector<MMidiEvent*> events;
    if (!part || !MMidiNoteSet::collectEvents(part->getNode(), events)) {
        setFlag(keepForUndoFlag, false);
        return;
    }
    for (MMidiEvent* event : events) {
        if (!isContinuous(event)) continue;
        event->setSelected(false);
        append(new MRemoveCommand(event, part->getNode()));
    }
}
