#include "engine/MLengthCommand.h"

#include "collect/FClass.h"
#include "engine/MContext.h"

TARVEX_DEFINE_CLASS(MLengthCommand, MSizeCommand, 0)

MLengthCommand::MLengthCommand(MEvent* event, const MContext* context, double newLength)
    : MSizeCommand(event, context->getNode(), 0.0, newLength, 0.0) {
    setFlag(startApplies | offsetApplies, false);
}
