#include "engine/MOffsetCommand.h"

#include "collect/FClass.h"
#include "engine/MContext.h"

TARVEX_DEFINE_CLASS(MOffsetCommand, MSizeCommand, 0)

MOffsetCommand::MOffsetCommand(MEvent* event, const MContext* context, double newOffset)
    : MSizeCommand(event, context->getNode(), 0.0, 0.0, newOffset) {
    setFlag(startApplies | lengthApplies, false);
}
