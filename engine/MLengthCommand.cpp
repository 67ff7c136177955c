#include "engine/MLengthCommand.h"

#include "collect/FClass.h"
#include "engine/MContext.h"

TARVEX_DEFINE_CLASS(MLengthCommand, MSizeCommand, 0)

MLengthCommand::MLengthCommand(MEvent* event, const MContext* context, double newLength)
    : MLengthCommand(event, context->getNode(), newLength) {
}

MLengthCommand::MLengthCommand(MEvent* event, MDataNode* node, double newLength)
    : MSizeCommand(event, node, 0.0, newLength, 0.0) {
    setFlag(startApplies | offsetApplies, false);
}
